#pragma once
// Loads a preset from a stream into a parameter set: the binary form (signature, version, count,
// values, optional "CuSV" block) or the sectioned text form, which is recognised when the first
// bytes are not the expected signature and the integer at offset 4 is 65536 or more (the bytes of a
// "[Preset]" header line give such a value).
//
// Subclasses say how many parameter positions the loaded version has and how a position or a name
// reaches a parameter: CustomPresetLoader for the plug-in's own presets (with the preset maps of
// earlier versions), CollectionPresetLoader for a subset of parameters.

#include "presets/ErrorResult.h"
#include "support/Property.h"

#include <cstdint>
#include <istream>
#include <string>

namespace presets {

class PresetHost;
class TextSectionReader;

class PresetLoader
{
public:
    // `host` may be null (then custom values and the current preset are left alone).
    PresetLoader(PresetHost* host, std::string expectedSignature);
    virtual ~PresetLoader();
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // [main-thread] Loads from the stream's current position. `requiredVersion` -1 accepts whatever
    // `supportsVersion` accepts; an empty `expectedSignature` lets `acceptsSignature` decide.
    ErrorResult load(std::istream& stream, int32_t requiredVersion, const std::string& expectedSignature);

    const ErrorResult& error() const { return error_; }
    const std::string& signature() const { return signature_; }
    const std::string& expectedSignature() const { return expectedSignature_; }

    // Whether the last text load found its section header.
    bool textHeaderSeen() const { return textHeaderSeen_; }

    // The text section that holds the header; empty means "Preset".
    support::Property<std::string> sectionName;
    std::string effectiveSectionName() const;

    // Records `message` unless an error is already recorded (only the first error counts).
    void setError(const std::string& message);

protected:
    virtual void finishLoad(int32_t version) { }
    virtual int parameterCount() const = 0;
    virtual std::string signatureForVersion(int32_t version) const { return expectedSignature_; }
    virtual void prepareLoad(int32_t version) { }
    virtual bool acceptsSignature(const std::string& signature, int32_t version) const
    {
        return signature == signatureForVersion(version);
    }
    virtual bool supportsVersion(int32_t version) { return true; }
    virtual void setParameterToDefault(int position) = 0;
    // Returns the position set, or -1 when the name is unknown.
    virtual int setParameterByName(const std::string& name, float value) = 0;
    virtual void setParameterValue(int position, float value) = 0;

    PresetHost* host() const { return host_; }

private:
    void loadBinary(std::istream& stream, int32_t version);
    void loadText(std::istream& stream, int32_t requiredVersion, const std::string& expectedSignature);
    bool readTextHeader(TextSectionReader& reader);
    void beginLoad();
    void endLoad();

    PresetHost* host_;
    ErrorResult error_;
    std::string signature_;
    std::string expectedSignature_;
    std::string name_, author_, description_, tags_;
    int32_t textVersion_ = 0;
    bool modified_ = true;
    bool textHeaderSeen_ = false;
};

// The messages of failed loads.
namespace PresetMessages {
inline constexpr char kUnreadable[] = "Incorrect file permissions or corrupt preset file.";
inline constexpr char kUnknownSignature[]
    = "Unknown preset signature (likely intended for another Drovanell plug-in): ";
inline constexpr char kVersionNotSupported[] = "Preset version not supported: ";
inline constexpr char kInvalidFormat[] = "Invalid file format.";
inline constexpr char kInvalidHeader[] = "Invalid preset header.";
inline constexpr char kUnknownParameter[] = "Unknown parameter: ";
} // namespace PresetMessages

} // namespace presets
