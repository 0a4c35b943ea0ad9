/*
 * Loads a preset from a stream in either binary or text form. load reads a signature tag and
 * version word and sends accepted binary presets to loadBinary; an unaccepted signature with a
 * version at or above the text threshold makes it rewind and use loadText. Both paths wrap their
 * work in beginLoad/prepareLoad and finishLoad/endLoad, give defaults to parameters the preset
 * does not cover, and pass custom values to the host when there is one. Errors collect in error_,
 * which keeps only the first message and is returned by load.
 */
#include "presets/PresetLoader.h"

#include "presets/BinaryDataReader.h"
#include "presets/CustomValues.h"
#include "presets/PresetFile.h"
#include "presets/PresetHost.h"
#include "presets/TextSectionReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace presets {

namespace {

// A value that is not entirely a number loads as 0.
float parseNumber(const std::string& text)
{
    if (text.empty())
        return 0.0f;
    char* end = nullptr;
    // Text counts only if strtod consumed all of it: "1e3" gives 1000, "0.5x" gives 0.
    const double value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' ? static_cast<float>(value) : 0.0f;
}

int32_t parseInteger(const std::string& text, int32_t fallback)
{
    if (text.empty())
        return fallback;
    char* end = nullptr;
    // errno is reset so an overflow reported by strtol is seen; the INT32 range check also catches
    // values that fit a 64-bit long, such as "3000000000", which yields the fallback.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return fallback;
    return static_cast<int32_t>(value);
}

} // namespace

PresetLoader::PresetLoader(PresetHost* host, std::string expectedSignature)
    : sectionName(nullptr, std::string())
    , host_(host)
    , expectedSignature_(std::move(expectedSignature))
{
}

PresetLoader::~PresetLoader() = default;

std::string PresetLoader::effectiveSectionName() const
{
    // An empty section name means the default section "Preset".
    return sectionName.value().empty() ? std::string("Preset") : sectionName.value();
}

void PresetLoader::setError(const std::string& message)
{
    // The first error wins; later ones cannot hide the original cause.
    if (error_.ok())
        error_ = ErrorResult(-1, message);
}

void PresetLoader::beginLoad()
{
    if (host_ != nullptr)
        host_->beginPresetLoad();
}

void PresetLoader::endLoad()
{
    if (host_ != nullptr)
        host_->endPresetLoad();
}

ErrorResult PresetLoader::load(std::istream& stream, int32_t requiredVersion, const std::string& expectedSignature)
{
    // The start position is kept because reading the tag and version consumes bytes that the text
    // parser must see again.
    const std::istream::pos_type start = stream.tellg();
    BinaryDataReader reader(&stream);
    const std::string signature = reader.readTag();
    const int32_t version = reader.readInt32();

    error_.clear();
    textHeaderSeen_ = false;

    // A non-empty expectedSignature overrides acceptsSignature; an empty tag is never accepted.
    const bool accepted = !signature.empty()
        && (!expectedSignature.empty() ? signature == expectedSignature : acceptsSignature(signature, version));
    if (accepted) {
        signature_ = signature;
        // requiredVersion -1 defers to supportsVersion; any other value must match exactly.
        const bool versionOk = requiredVersion != -1 ? version == requiredVersion : supportsVersion(version);
        if (!versionOk)
            setError(PresetMessages::kVersionNotSupported + std::to_string(version));
        else
            loadBinary(stream, version);
    } else if (!signature.empty() && version >= PresetFile::kTextVersionThreshold) {
        // Any fail state left by the binary reads is cleared before rewinding, or seekg would not
        // move.
        stream.clear();
        stream.seekg(start);
        loadText(stream, requiredVersion, expectedSignature);
    } else if (!signature.empty()) {
        setError(PresetMessages::kUnknownSignature + signature);
    } else {
        setError(PresetMessages::kUnreadable);
    }
    return error_;
}

void PresetLoader::loadBinary(std::istream& stream, int32_t version)
{
    BinaryDataReader reader(&stream);
    beginLoad();
    prepareLoad(version);
    const int positions = parameterCount();
    const int32_t stored = reader.readInt32();
    // Stored count clamped to [0, positions]: stored 120 with 100 positions reads 100; stored 80
    // reads 80 and gives 20 defaults.
    const int readable = stored < 0 ? 0 : (stored < positions ? stored : positions);
    int j = 0;
    for (; j < readable; ++j) {
        const float value = reader.readFloat();
        if (!reader.good())
            break; // what was not reached keeps its value
        setParameterValue(j, value);
    }
    if (reader.good()) {
        for (j = readable; j < positions; ++j)
            setParameterToDefault(j);
        // Values beyond the ones we know are skipped, so that the custom values can follow.
        if (stored > positions) {
            // Each stored value takes 4 bytes: stored 120 with 100 positions skips 80 bytes. If
            // the remaining size is known and too small, failbit is set rather than seeking past
            // the end, so the load reports an invalid format.
            const int64_t surplus = int64_t(stored - positions) * 4;
            const int64_t remaining = reader.remaining();
            if (remaining >= 0 && surplus > remaining)
                stream.setstate(std::ios::failbit);
            else
                stream.seekg(surplus, std::ios::cur);
        }
    }
    // Custom values are replaced only when they were read without error.
    if (host_ != nullptr && reader.good()) {
        CustomValueMap values;
        readCustomValues(reader, values);
        if (reader.good()) {
            // The per-track index belongs to the instance, not to the preset.
            const CustomValueMap& current = host_->presetCustomValues();
            // The preset's per-track index is dropped and the instance's current one is kept; if
            // the instance has none, the key is absent.
            values.erase(kPerTrackIndexKey);
            auto perTrack = current.find(kPerTrackIndexKey);
            if (perTrack != current.end())
                values[kPerTrackIndexKey] = perTrack->second;
            host_->replacePresetCustomValues(values);
        }
    }
    // finishLoad and endLoad run even after a read failure, so the host's update bracket is always
    // closed.
    finishLoad(version);
    endLoad();
    if (!reader.good())
        setError(PresetMessages::kInvalidFormat);
}

bool PresetLoader::readTextHeader(TextSectionReader& reader)
{
    if (!reader.findSection(effectiveSectionName())) {
        setError(PresetMessages::kInvalidHeader);
        return false;
    }
    name_.clear();
    author_.clear();
    description_.clear();
    tags_.clear();
    textVersion_ = 0;
    // A missing Modified key means modified; an unparsable value falls back to 1, also modified.
    modified_ = true;
    std::string signature;
    for (std::string key = reader.nextKey(); !key.empty(); key = reader.nextKey()) {
        const std::string& value = reader.value();
        if (key == "Signature")
            signature = value;
        else if (key == "Version")
            textVersion_ = parseInteger(value, 0);
        else if (key == "Name")
            name_ = value;
        else if (key == "Modified")
            modified_ = parseInteger(value, 1) != 0;
        else if (key == "Author")
            author_ = value;
        else if (key == "Description")
            description_ = value;
        else if (key == "Tags")
            tags_ = value;
    }
    textHeaderSeen_ = true;
    // From here signature_ holds the text header's signature, not the binary tag read by load.
    signature_ = signature;
    return true;
}

void PresetLoader::loadText(std::istream& stream, int32_t requiredVersion, const std::string& expectedSignature)
{
    TextSectionReader reader(&stream);
    if (!readTextHeader(reader))
        return;
    const bool accepted
        = !expectedSignature.empty() ? signature_ == expectedSignature : acceptsSignature(signature_, textVersion_);
    if (!accepted) {
        setError(PresetMessages::kUnknownSignature + signature_);
        return;
    }
    const bool versionOk = requiredVersion != -1 ? textVersion_ == requiredVersion : supportsVersion(textVersion_);
    if (!versionOk) {
        setError(PresetMessages::kVersionNotSupported + std::to_string(textVersion_));
        return;
    }

    beginLoad();
    prepareLoad(textVersion_);
    // A negative parameter count gives an empty vector, so no defaults are applied below.
    std::vector<bool> seen(static_cast<size_t>(std::max(parameterCount(), 0)), false);
    bool settingsSeen = false;
    const std::string ownSection = effectiveSectionName();
    // Reading stops at the end of input or at the next section with this preset's own name,
    // leaving a following preset unread.
    while (!reader.sectionName().empty() && reader.sectionName() != ownSection) {
        const std::string section = reader.sectionName();
        if (section == "Parameters") {
            for (std::string key = reader.nextKey(); !key.empty(); key = reader.nextKey()) {
                // Only positions inside the table are marked; unknown names are expected to return
                // a negative position.
                const int position = setParameterByName(key, parseNumber(reader.value()));
                if (position >= 0 && position < static_cast<int>(seen.size()))
                    seen[static_cast<size_t>(position)] = true;
            }
        } else if (section == "Settings" && host_ != nullptr) {
            CustomValueMap values;
            for (std::string key = reader.nextKey(); !key.empty(); key = reader.nextKey())
                values[key] = reader.value();
            // Settings are applied only while the reader has no error, but settingsSeen is set
            // either way.
            if (reader.errorCode() == 0)
                host_->replacePresetCustomValues(values);
            settingsSeen = true;
        } else {
            // Unknown sections are drained key by key so the reader moves on to the next section.
            while (!reader.nextKey().empty()) { }
        }
    }
    for (size_t position = 0; position < seen.size(); ++position)
        if (!seen[position])
            setParameterToDefault(static_cast<int>(position));

    if (host_ != nullptr) {
        // Without a Settings section, the metadata alone replaces all custom values; with one, it
        // is merged into the values just applied. Empty metadata fields leave existing entries
        // untouched.
        CustomValueMap values = settingsSeen ? host_->presetCustomValues() : CustomValueMap {};
        if (!author_.empty())
            values["AUTHOR"] = author_;
        if (!description_.empty())
            values["DESCRIPTION"] = description_;
        if (!tags_.empty())
            values["TAGS"] = tags_;
        host_->replacePresetCustomValues(values);
    }
    finishLoad(textVersion_);
    endLoad();

    if (reader.errorCode() != 0)
        setError(PresetMessages::kInvalidFormat);
    // The name is adopted only after an error-free load.
    if (error_.ok() && !name_.empty() && host_ != nullptr)
        host_->adoptTextPresetName(name_, modified_);
}

} // namespace presets
