#pragma once
// One preset file of the library: its path, its name as shown everywhere, its number for MIDI
// program changes and the metadata read from the file.

#include <cstdint>
#include <string>
#include <vector>

namespace presets {

class PresetItem
{
public:
    // [main-thread] `path` is the full path of the file; the name is taken from it.
    PresetItem(std::string path, int64_t modificationTime);

    const std::string& path() const { return path_; }
    // The file name without folder and extension.
    const std::string& name() const { return name_; }
    int64_t modificationTime() const { return modificationTime_; }

    // Program-change number: bank -1 until the library numbered the preset.
    int32_t bank() const { return bank_; }
    int32_t program() const { return program_; }
    // "(" bank "/" program ") " name.
    const std::string& label() const { return label_; }
    void setNumber(int32_t bank, int32_t program);

    // Metadata, empty until read from the file.
    std::string author;
    std::string description;
    std::vector<std::string> tags;

private:
    std::string path_;
    std::string name_;
    std::string label_;
    int64_t modificationTime_ = 0;
    int32_t bank_ = -1;
    int32_t program_ = 0;
};

} // namespace presets
