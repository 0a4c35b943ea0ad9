#pragma once
// Writing preset files and reading their metadata without loading them.
//
// Binary preset: signature, version, count, one float per parameter, optional "CuSV" block. A full
// save writes a temporary file and moves it over the target, so a failed write never truncates the
// user's file. A partial save rewrites the values of a range of parameters in place and leaves the
// others as they are.

#include "presets/ErrorResult.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace params {
class AbstractPluginParameter;
class ParameterCollection;
}

namespace presets {

class PresetHost;

struct PresetMetadata
{
    std::string author;
    std::string description;
    std::vector<std::string> tags;
};

namespace PresetFile {

// Binary preset versions from this value on mark the text format.
inline constexpr int32_t kTextVersionThreshold = 65536;

// Name written for a parameter in text presets.
using NameFunction = std::function<std::string(const params::AbstractPluginParameter&)>;

// [main-thread] Saves `parameters` to `path` with `signature` and `version`. `firstIndex` -1 saves
// everything; otherwise only parameters whose plug-in index lies in [firstIndex, firstIndex + count)
// are rewritten in the existing file (a missing file gets a full save). The custom values of `host`
// are appended only when the host asks for it and the save is full.
ErrorResult save(const params::ParameterCollection& parameters, PresetHost* host, const std::string& path,
    const std::string& signature, int32_t version, int firstIndex = -1, int count = 0);

// [main-thread] The text form (used for the clipboard). `includeName` adds Name and Modified.
bool writeText(std::ostream& out, const params::ParameterCollection& parameters, PresetHost* host,
    const std::string& sectionName, const std::string& signature, int32_t version, bool includeName,
    const NameFunction& nameOf = {});

// [main-thread] Replaces the author, description and tags of an existing preset file in place,
// leaving its parameter values byte for byte as they were.
bool writeMetadata(const std::string& path, const PresetMetadata& metadata);

// [any-thread] Reads author, description and tags; fields that cannot be read stay empty.
bool readMetadata(const std::string& path, PresetMetadata& metadata);
bool readMetadata(std::istream& in, PresetMetadata& metadata);

// True when `in` begins with the text header of `sectionName` ("Preset" when empty) carrying
// `signature` (offered before a paste). With `maxVersion` > 0 the header's version must also be one
// that a loader of that version reads (1 ... maxVersion); 0 accepts any version.
bool checkHeader(
    std::istream& in, const std::string& sectionName, const std::string& signature, int32_t maxVersion = 0);

// Tags are stored joined with ",".
std::vector<std::string> splitTags(const std::string& joined);
std::string joinTags(const std::vector<std::string>& tags);

} // namespace PresetFile

} // namespace presets
