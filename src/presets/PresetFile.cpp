/*
 * Reads and writes preset files in two forms. The binary form holds a signature tag, a version, a
 * parameter count, one float per parameter, then custom values. The text form holds named
 * sections, and the version read after the tag decides which form a file is in. save either writes
 * the whole file through a temporary file or updates a range of values in place. writeText emits
 * the text form, readMetadata and writeMetadata handle author, description and tags in either
 * form, and checkHeader accepts text presets of one signature within a version range.
 */
#include "presets/PresetFile.h"

#include "params/AbstractPluginParameter.h"
#include "params/ParameterCollection.h"
#include "presets/BinaryDataReader.h"
#include "presets/BinaryDataWriter.h"
#include "presets/BinaryFileWriter.h"
#include "presets/CustomValues.h"
#include "presets/FileReplace.h"
#include "presets/PresetHost.h"
#include "presets/TextSectionReader.h"
#include "presets/TextSectionWriter.h"
#include "support/Paths.h"

#include <sstream>

using params::AbstractPluginParameter;
using params::ParameterCollection;
using support::deleteFile;
using support::fileExists;
using support::openFileStream;

namespace presets {

namespace {

constexpr char kSaveFailed[] = "Unable to write the preset file.";
// Metadata is only rewritten in presets of a sane size.
constexpr int32_t kMaxMetadataValues = 10000;

bool inRange(const AbstractPluginParameter* parameter, int first, int count)
{
    // The range is [first, first + count): first 4 and count 2 cover indices 4 and 5.
    return parameter != nullptr && parameter->index() >= first && parameter->index() < first + count;
}

ErrorResult saveFull(const ParameterCollection& parameters, PresetHost* host, const std::string& path,
    const std::string& signature, int32_t version)
{
    const std::string temporary = temporaryPathFor(path);
    {
        BinaryFileWriter writer(temporary, BinaryFileWriter::Write);
        writer.writeHeader(signature.c_str(), version);
        writer.writeInt32(parameters.size());
        int written = 0;
        for (const AbstractPluginParameter* parameter : parameters) {
            // A null slot still writes 0.0, so every later value keeps its position.
            writer.writeFloat(parameter != nullptr ? parameter->value() : 0.0f);
            if (writer.good())
                ++written;
        }
        // Custom values are appended only when every float was written, and the per-track index
        // key is never stored in a preset.
        if (host != nullptr && host->writesPresetCustomValues() && written == parameters.size()) {
            CustomValueMap values = host->presetCustomValues();
            values.erase(kPerTrackIndexKey);
            writeCustomValues(writer, values);
        }
        writer.file().flush();
        // On failure the temporary file is closed and deleted before any replace, so the file at
        // path is left untouched.
        if (!writer.good()) {
            writer.file().close();
            deleteFile(temporary);
            return ErrorResult(-1, kSaveFailed);
        }
    }
    if (!replaceFile(temporary, path))
        return ErrorResult(-1, kSaveFailed);
    return {};
}

ErrorResult savePartial(const ParameterCollection& parameters, const std::string& path, const std::string& signature,
    int32_t version, int first, int count)
{
    BinaryFileWriter writer(path, BinaryFileWriter::Update);
    std::fstream& file = writer.file();
    if (!file)
        return ErrorResult(-1, kSaveFailed);
    BinaryDataReader reader(&file);
    // Nothing is written unless the file's signature and version match exactly.
    if (!reader.readHeader(signature.c_str()) || reader.version != version)
        return ErrorResult(-1, kSaveFailed);
    // Goes back to the start and rewrites the header and count. Parameters outside the range are
    // passed over with 4-byte seeks, so their stored floats stay; with first 2 and count 1, only
    // the float of index 2 changes.
    file.seekp(0);
    writer.writeHeader(signature.c_str(), version);
    writer.writeInt32(parameters.size());
    for (const AbstractPluginParameter* parameter : parameters) {
        if (inRange(parameter, first, count))
            writer.writeFloat(parameter->value());
        else
            file.seekp(4, std::ios::cur);
    }
    file.flush();
    return writer.good() ? ErrorResult() : ErrorResult(-1, kSaveFailed);
}

std::string readAll(std::istream& in, size_t limit)
{
    std::string text;
    char buffer[4096];
    // Reads 4096-byte chunks until the limit is reached or a read comes up short. The short chunk
    // is then added using gcount, so the result can exceed limit by less than one chunk.
    while (text.size() < limit && in.read(buffer, sizeof buffer))
        text.append(buffer, sizeof buffer);
    if (text.size() < limit)
        text.append(buffer, static_cast<size_t>(in.gcount()));
    return text;
}

bool isTextPreset(std::istream& in, const std::string& signature, std::istream::pos_type start)
{
    // Reads the start as a binary tag and version, then restores the position. The file counts as
    // text when the tag differs from the binary signature and the number read is at least the
    // threshold.
    BinaryDataReader reader(&in);
    const std::string tag = reader.readTag();
    const int32_t version = reader.readInt32();
    in.clear();
    in.seekg(start);
    return tag != signature && version >= PresetFile::kTextVersionThreshold;
}

} // namespace

namespace PresetFile {

std::vector<std::string> splitTags(const std::string& joined)
{
    std::vector<std::string> tags;
    std::string current;
    for (char c : joined) {
        if (c == ',') {
            if (!current.empty())
                tags.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        tags.push_back(current);
    return tags;
}

std::string joinTags(const std::vector<std::string>& tags)
{
    // Joins with commas and does no escaping, so splitTags returns the same list only when no tag
    // is empty or holds a comma.
    std::string joined;
    for (const std::string& tag : tags) {
        if (!joined.empty())
            joined += ",";
        joined += tag;
    }
    return joined;
}

ErrorResult save(const ParameterCollection& parameters, PresetHost* host, const std::string& path,
    const std::string& signature, int32_t version, int firstIndex, int count)
{
    // A partial update happens only when firstIndex is at least 0 and the file already exists; any
    // other call, for example with firstIndex -1, writes the whole file.
    if (firstIndex >= 0 && fileExists(path))
        return savePartial(parameters, path, signature, version, firstIndex, count);
    return saveFull(parameters, host, path, signature, version);
}

bool writeText(std::ostream& out, const ParameterCollection& parameters, PresetHost* host,
    const std::string& sectionName, const std::string& signature, int32_t version, bool includeName,
    const NameFunction& nameOf)
{
    // When text already precedes this section, a blank line separates the two.
    if (out.tellp() > 0)
        out << "\n";
    TextSectionWriter writer(&out);
    writer.writeSection(sectionName.empty() ? "Preset" : sectionName);
    writer.writeString("Signature", signature);
    writer.writeInt("Version", version);
    CustomValueMap values;
    if (host != nullptr) {
        values = host->presetCustomValues();
        values.erase(kPerTrackIndexKey);
        if (includeName) {
            writer.writeString("Name", host->currentPresetName());
            writer.writeInt("Modified", host->currentPresetModified() ? 1 : 0);
        }
    }
    // AUTHOR, DESCRIPTION and TAGS move from the custom values into header keys. An empty value is
    // dropped altogether, and whatever remains goes to the Settings section.
    const std::pair<const char*, const char*> header[]
        = { { "AUTHOR", "Author" }, { "DESCRIPTION", "Description" }, { "TAGS", "Tags" } };
    for (const auto& [key, textKey] : header) {
        auto it = values.find(key);
        if (it != values.end()) {
            if (!it->second.empty())
                writer.writeString(textKey, it->second);
            values.erase(it);
        }
    }
    writer.writeSection("Parameters");
    for (const AbstractPluginParameter* parameter : parameters)
        if (parameter != nullptr)
            writer.writeNumber(nameOf ? nameOf(*parameter) : parameter->name(), parameter->value());
    if (out && !values.empty()) {
        writer.writeSection("Settings");
        for (const auto& [key, value] : values)
            writer.writeString(key, value);
    }
    return static_cast<bool>(out);
}

bool readMetadata(std::istream& in, PresetMetadata& metadata)
{
    const std::istream::pos_type start = in.tellg();
    BinaryDataReader reader(&in);
    const std::string tag = reader.readTag();
    const int32_t version = reader.readInt32();
    // An empty tag means the stream holds no preset.
    if (tag.empty())
        return false;
    // For a text preset, the stream is read again from its start, and only the keys of the
    // "Preset" section are looked at.
    if (version >= PresetFile::kTextVersionThreshold) {
        in.clear();
        in.seekg(start);
        TextSectionReader text(&in);
        if (!text.findSection("Preset"))
            return false;
        for (std::string key = text.nextKey(); !key.empty(); key = text.nextKey()) {
            if (key == "Author")
                metadata.author = text.value();
            else if (key == "Description")
                metadata.description = text.value();
            else if (key == "Tags")
                metadata.tags = splitTags(text.value());
        }
        return text.errorCode() == 0;
    }
    const int32_t count = reader.readInt32();
    const int64_t remaining = reader.remaining();
    // The float block must fit in the bytes that remain, when that count is known (a negative
    // remaining means unknown). A count of 100 needs 400 bytes.
    if (!reader.good() || count < 0 || (remaining >= 0 && int64_t(count) * 4 > remaining))
        return false;
    in.seekg(int64_t(count) * 4, std::ios::cur);
    CustomValueMap values;
    // A preset without custom values still succeeds, and the metadata is left unchanged.
    if (readCustomValues(reader, values)) {
        // operator[] yields an empty string for an absent key, so a missing field clears the
        // matching member.
        metadata.author = values["AUTHOR"];
        metadata.description = values["DESCRIPTION"];
        metadata.tags = splitTags(values["TAGS"]);
    }
    return true;
}

bool readMetadata(const std::string& path, PresetMetadata& metadata)
{
    if (!fileExists(path))
        return false;
    auto in = openFileStream(path, std::ios::in | std::ios::binary);
    return *in && readMetadata(*in, metadata);
}

bool writeMetadata(const std::string& path, const PresetMetadata& metadata)
{
    if (!fileExists(path))
        return false;
    auto in = openFileStream(path, std::ios::in | std::ios::binary);
    if (!*in)
        return false;
    BinaryDataReader reader(in.get());
    const std::string tag = reader.readTag();
    const int32_t version = reader.readInt32();
    if (tag.empty())
        return false;

    std::string content;
    if (version >= PresetFile::kTextVersionThreshold) {
        // Text: the header section loses its Name, Author, Description and Tags lines and gets the new
        // ones; every other line is copied unchanged.
        in->clear();
        in->seekg(0);
        // Caps a text preset at about 16 MiB when it is read into memory.
        constexpr size_t kMaxTextPreset = 16 * 1024 * 1024;
        const std::string text = readAll(*in, kMaxTextPreset);
        std::istringstream lines(text);
        std::string line;
        bool inHeader = false;
        bool headerDone = false;
        // Writes only non-empty fields, each value quoted.
        auto appendMetadata = [&] {
            const std::pair<const char*, const std::string*> fields[]
                = { { "Author", &metadata.author }, { "Description", &metadata.description } };
            for (const auto& [key, value] : fields)
                if (!value->empty())
                    content += std::string(key) + "=" + TextSectionWriter::quoteValue(*value) + "\n";
            if (!metadata.tags.empty())
                content += "Tags=" + TextSectionWriter::quoteValue(joinTags(metadata.tags)) + "\n";
        };
        while (std::getline(lines, line)) {
            std::string trimmed = line;
            // Leading blanks are removed only for the tests below; the original line is what gets
            // copied.
            trimmed.erase(0, trimmed.find_first_not_of(" \t"));
            // The first heading after the header section marks where the new metadata lines go.
            // The header is the first section whose heading starts with "[Preset".
            if (!trimmed.empty() && trimmed[0] == '[') {
                if (inHeader && !headerDone) {
                    appendMetadata();
                    headerDone = true;
                }
                inHeader = !headerDone && trimmed.rfind("[Preset", 0) == 0;
            } else if (inHeader) {
                // The key is the text up to the first blank or '='.
                const std::string key = trimmed.substr(0, trimmed.find_first_of(" \t="));
                if (key == "Name" || key == "Author" || key == "Description" || key == "Tags")
                    continue;
            }
            content += line + "\n";
        }
        // When the header is the last section, its metadata is appended at the end.
        if (inHeader && !headerDone)
            appendMetadata();
    } else {
        const int32_t count = reader.readInt32();
        const int64_t remaining = reader.remaining();
        // Besides fitting in the remaining bytes, the count is capped at kMaxMetadataValues,
        // because the floats are copied into memory.
        if (!reader.good() || count < 0 || count > kMaxMetadataValues
            || (remaining >= 0 && int64_t(count) * 4 > remaining))
            return false;
        // The parameter floats are copied as raw bytes and written back unchanged.
        std::string values(static_cast<size_t>(count) * 4, '\0');
        if (!reader.readBytes(values.data(), values.size()))
            return false;
        CustomValueMap custom;
        // The result is ignored: a preset without custom values starts from an empty map.
        readCustomValues(reader, custom);
        const std::pair<const char*, std::string> fields[] = { { "AUTHOR", metadata.author },
            { "DESCRIPTION", metadata.description }, { "TAGS", joinTags(metadata.tags) } };
        // An empty field removes its key; any other value sets it.
        for (const auto& [key, value] : fields) {
            if (value.empty())
                custom.erase(key);
            else
                custom[key] = value;
        }
        std::ostringstream out;
        BinaryDataWriter writer(&out);
        // The file is rebuilt in memory with the same tag, version and count.
        writer.writeHeader(tag.c_str(), version);
        writer.writeInt32(count);
        writer.writeBytes(values.data(), values.size());
        writeCustomValues(writer, custom);
        content = out.str();
    }
    // The input file is closed before the temporary file replaces it.
    in.reset();

    const std::string temporary = temporaryPathFor(path);
    {
        auto out = openFileStream(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
        out->write(content.data(), static_cast<std::streamsize>(content.size()));
        out->flush();
        // A failed write deletes the temporary file, so the preset at path is left as it was.
        if (!*out) {
            out.reset();
            deleteFile(temporary);
            return false;
        }
    }
    return replaceFile(temporary, path);
}

bool checkHeader(std::istream& in, const std::string& sectionName, const std::string& signature, int32_t maxVersion)
{
    const std::istream::pos_type start = in.tellg();
    // A binary preset, or anything that is not text, is refused here.
    if (!isTextPreset(in, signature, start))
        return false;
    TextSectionReader reader(&in);
    if (!reader.findSection(sectionName.empty() ? "Preset" : sectionName))
        return false;
    std::string found;
    std::string version;
    for (std::string key = reader.nextKey(); !key.empty(); key = reader.nextKey()) {
        if (key == "Signature")
            found = reader.value();
        else if (key == "Version")
            version = reader.value();
    }
    if (reader.errorCode() != 0 || found != signature)
        return false;
    // A maxVersion of 0 or less turns the version check off.
    if (maxVersion <= 0)
        return true;
    // A version is digits only, without sign or spaces.
    if (version.empty() || version.size() > 9 || version.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // At most nine digits keep stol within range. "007" passes as 7, while "0" fails the range
    // test.
    const long number = std::stol(version);
    return number >= 1 && number <= maxVersion;
}

} // namespace PresetFile

} // namespace presets
