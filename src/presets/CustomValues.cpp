/*
 * Writes a string-to-string map as a tagged block and reads it back. The writer emits the header,
 * the count and then the pairs in the map's key order. The reader checks the tag first and rewinds
 * when it is absent. It then reads into a temporary map and replaces the caller's map only when
 * every entry arrived.
 */
#include "presets/CustomValues.h"

#include "presets/BinaryDataReader.h"
#include "presets/BinaryDataWriter.h"

namespace presets {

namespace {

constexpr char kTag[] = "CuSV";
constexpr int32_t kVersion = 1;
constexpr int64_t kSmallestEntry = 8; // two empty strings: two zero counts

} // namespace

void writeCustomValues(BinaryDataWriter& writer, const CustomValueMap& values)
{
    writer.writeHeader(kTag, kVersion);
    writer.writeInt32(int32_t(values.size()));
    for (const auto& [key, value] : values) {
        writer.writeString(key);
        writer.writeString(value);
    }
}

bool readCustomValues(BinaryDataReader& reader, CustomValueMap& values)
{
    std::istream* stream = reader.stream();
    if (stream == nullptr || stream->fail())
        return false;
    // Saved so that a missing block can be put back; on a stream that cannot report its position,
    // the tag bytes stay consumed.
    const std::istream::pos_type start = stream->tellg();
    if (reader.readTag() != kTag) {
        stream->clear();
        if (start != std::istream::pos_type(-1))
            stream->seekg(start);
        return false;
    }
    reader.readInt32(); // version: always 1, not checked
    const int32_t count = reader.readInt32();
    const int64_t left = reader.remaining();
    // Each entry needs at least 8 bytes, so with 100 bytes left at most 12 entries fit, and a
    // count of 13 fails before any string is read. A block that is present but damaged still
    // returns true.
    if (!reader.good() || count < 0 || (left >= 0 && int64_t(count) > left / kSmallestEntry)) {
        stream->setstate(std::ios::failbit);
        return true;
    }
    CustomValueMap read;
    for (int32_t i = 0; i < count && reader.good(); ++i) {
        std::string key = reader.readString();
        std::string value = reader.readString();
        // A later duplicate key overwrites an earlier one, and a pair cut short is not stored.
        if (reader.good())
            read[std::move(key)] = std::move(value);
    }
    if (reader.good())
        values = std::move(read);
    return true;
}

} // namespace presets
