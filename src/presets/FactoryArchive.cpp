/*
 * Extracts one top-level folder of a packed archive onto disk. The archive is a magic header
 * followed by fixed-size records; each holds a name, a content length and, for files, an unpacked
 * size. extractSection skips top-level records until it reaches the wanted folder. extractFolder
 * walks that folder's records recursively within its byte limit, and extractFile inflates each
 * file with zlib before writing it. Each length is checked against the bytes that remain, so a
 * damaged record ends extraction instead of reading past its folder.
 */
#include "presets/FactoryArchive.h"

#include "support/Paths.h"
#include "support/ResourceService.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

using support::ensureFolder;
using support::fileExists;
using support::folderExists;
using support::kPathSeparator;
using support::openFileStream;
using support::openResource;
using support::resourceExists;

namespace presets {

namespace {

int32_t readInt32(const unsigned char* p)
{
    // Little-endian, as in BinaryDataReader.
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// zlib cannot expand data by more than about 1032 to 1: a claimed length beyond that is damage.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kMaxFileSize = 64 * 1024 * 1024;

} // namespace

FactoryArchive::FactoryArchive(std::istream& in, bool overwrite)
    : in_(in)
    , overwrite_(overwrite)
{
}

int64_t FactoryArchive::position()
{
    const auto p = in_.tellg();
    // A failed tellg becomes -1, which callers treat as a reason to stop.
    return p < 0 ? -1 : static_cast<int64_t>(p);
}

// Entry names become path parts, so empty names, "." and "..", separators, colons, control
// characters and trailing dots or spaces are all refused.
bool FactoryArchive::isSafeEntryName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '/' || c == '\\' || c == ':' || u == 0x7F)
            return false;
    }
    // Windows ignores trailing dots and spaces, which would make "..." or ". " name the parent.
    return name.back() != '.' && name.back() != ' ';
}

bool FactoryArchive::readRecord(Record& record)
{
    unsigned char raw[kRecordSize];
    if (!in_.read(reinterpret_cast<char*>(raw), kRecordSize))
        return false;
    // Byte 0 is the name length, and 0 marks the end record. The name bytes follow from byte 1,
    // the content length is at byte 68 and the unpacked size at byte 72.
    const int n = raw[0];
    record.end = n == 0;
    record.name.assign(reinterpret_cast<const char*>(raw + 1), static_cast<size_t>(std::min(n, kMaxNameLength)));
    record.length = readInt32(raw + 68);
    record.size = readInt32(raw + 72);
    // A name longer than its field cannot come from a sound archive.
    if (n > kMaxNameLength)
        record.name.clear();
    return true;
}

bool FactoryArchive::extractSection(const std::string& section, const std::string& destination)
{
    in_.clear();
    in_.seekg(0, std::ios::end);
    // The archive size bounds every record length checked below.
    archiveSize_ = position();
    in_.seekg(0, std::ios::beg);
    char header[28];
    // Only the first 8 of the 28 bytes read are compared with the magic.
    if (archiveSize_ < kHeaderSize || !in_.read(header, sizeof header) || std::memcmp(header, kMagic, 8) != 0)
        return false;
    in_.seekg(kHeaderSize, std::ios::beg);

    for (;;) {
        Record record;
        if (!readRecord(record) || record.end)
            return false;
        const int64_t after = position();
        // Written as a subtraction, so the comparison cannot overflow.
        if (record.length < 0 || after < 0 || record.length > archiveSize_ - after)
            return false; // a length past the end: nothing trustworthy follows
        if (record.isFolder() && record.name == section) {
            std::string target = destination;
            // Trailing separators are trimmed so that extractFolder adds exactly one.
            while (!target.empty() && target.back() == kPathSeparator)
                target.pop_back();
            // The folder's content ends at after + length, which becomes the limit for its
            // records.
            return extractFolder(target, after + record.length, 1);
        }
        // Skips the content of any other record.
        in_.seekg(after + record.length, std::ios::beg);
    }
}

bool FactoryArchive::extractFolder(const std::string& destination, int64_t limit, int depth)
{
    if (!ensureFolder(destination))
        return false;
    std::string folder = destination;
    if (folder.empty() || folder.back() != kPathSeparator)
        folder += kPathSeparator;

    bool ok = true;
    // Runs while a whole record still fits before the folder's limit.
    while (position() >= 0 && position() + kRecordSize <= limit) {
        Record record;
        if (!readRecord(record))
            return false;
        if (record.end)
            break;
        const int64_t after = position();
        if (record.length < 0 || record.length > limit - after)
            return false; // the record claims bytes beyond its folder: stop here
        // An unsafe name marks failure, but extraction goes on with the next record. Each call
        // comes before `&& ok`, so an earlier failure does not stop later entries. At kMaxDepth a
        // subfolder is not entered and counts as a failure.
        if (!isSafeEntryName(record.name))
            ok = false;
        else if (record.isFolder())
            ok = (depth < kMaxDepth && extractFolder(folder + record.name, after + record.length, depth + 1)) && ok;
        else
            ok = extractFile(folder + record.name, record.length, record.size, limit) && ok;
        // Clearing and seeking to the record's end puts the stream on the next record, however
        // much extractFile read and whether or not it failed.
        in_.clear();
        in_.seekg(after + record.length, std::ios::beg);
    }
    return ok;
}

bool FactoryArchive::extractFile(const std::string& path, int32_t compressed, int32_t size, int64_t limit)
{
    // An existing file that is kept without overwriting counts as success.
    if (!overwrite_ && fileExists(path))
        return true;
    if (folderExists(path))
        return false;

    std::vector<unsigned char> data;
    if (size > 0) {
        // Rejects unpacked sizes above 64 MiB or above what zlib could produce from the packed
        // bytes: 100 packed bytes allow at most 100 * 1032 + 64 = 103264.
        if (size > kMaxFileSize || int64_t(size) > int64_t(compressed) * kMaxInflateRatio + 64)
            return false;
        std::vector<unsigned char> packed(static_cast<size_t>(compressed));
        if (compressed > 0 && !in_.read(reinterpret_cast<char*>(packed.data()), compressed))
            return false;
        // The data is inflated before the file is touched, so a damaged entry never truncates an
        // existing file.
        data.resize(static_cast<size_t>(size));
        z_stream z {};
        if (inflateInit(&z) != Z_OK)
            return false;
        z.next_in = packed.data();
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = data.data();
        z.avail_out = static_cast<uInt>(data.size());
        // A single inflate call gets the whole input. Success needs the end of the stream and an
        // output buffer filled exactly, so a size that disagrees with the data fails.
        const int result = inflate(&z, Z_FINISH);
        const bool complete = result == Z_STREAM_END && z.avail_out == 0;
        inflateEnd(&z);
        if (!complete)
            return false;
    }
    // A size of 0 or less writes an empty file.
    auto out = openFileStream(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!*out)
        return false;
    if (!data.empty())
        out->write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out->flush();
    // The result reflects both the write and the flush.
    return static_cast<bool>(*out);
}

bool FactoryArchive::extractResourceSection(const std::string& section, const std::string& destination, bool overwrite)
{
    if (!resourceExists(kResourceName))
        return false;
    std::unique_ptr<std::istream> in = openResource(kResourceName);
    if (!in || !*in)
        return false;
    FactoryArchive archive(*in, overwrite);
    return archive.extractSection(section, destination);
}

} // namespace presets
