#pragma once
// A core's current preset and everything done with presets: loading and saving files, library
// numbers and MIDI program changes, presets as clipboard text, the factory presets, the preset
// folder, and the interface settings (Lock Mix, Analyzer Mode) that presets leave alone. It is the
// loaders' host (PresetHost).

#include "core/PluginSnapshots.h"
#include "presets/ErrorResult.h"
#include "presets/PresetHost.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace presets {
class PresetManager;
class PresetParameterCollection;
}

namespace core {

class GenericPlugin;

class PresetSession : public presets::PresetHost
{
public:
    explicit PresetSession(GenericPlugin& plugin);
    ~PresetSession() override;

    PresetSession(const PresetSession&) = delete;
    PresetSession& operator=(const PresetSession&) = delete;

    static const char* fileExtension() { return ".qwp"; }
    // [main-thread] The library's presets, shared by every core.
    static presets::PresetManager& library();

    // [main-thread] The current preset. Setting a different one, or another modified flag, tells
    // the listeners (PresetChanged).
    const PresetState& state() const { return state_; }
    void setState(const PresetState& state);
    void setModified(bool modified);
    // [main-thread] The preset of a restored snapshot: a different name is news for the host (a state
    // change) and the listeners; the same name is taken silently.
    void restore(const PresetState& state);

    // [main-thread] Loads a preset file into the parameters; the preset-excluded parameters keep
    // their values, and so does the parameter the product keeps (GenericPlugin::parameterKeptByPresets).
    // On success the file becomes the current preset. A failed load leaves every parameter as it was
    // before and returns the loader's error.
    presets::ErrorResult load(const std::string& path);
    // [main-thread] Saves all parameters (firstIndex -1) or rewrites a range in an existing file. A
    // full save makes the file the current preset and refreshes the preset library.
    presets::ErrorResult save(const std::string& path, int firstIndex = -1, int count = 0);
    // [main-thread] Loads preset number bank * 128 + program of the preset library.
    presets::ErrorResult loadNumber(int bank, int program);
    // [any-thread] A MIDI program change from the processor: loads the preset on the main thread when
    // the shared setting allows program changes.
    void programChange(int bank, int program);
    // [main-thread] "Restore Factory Presets": installs the factory presets with overwrite.
    bool restoreFactoryPresets();
    // [main-thread] "Change Preset Folder...": rescans the preset library in `folder` and stores it
    // as the "PresetFolder" setting for every later instance.
    void changeFolder(const std::string& folder);
    // The path of the library preset with this name, empty when there is none.
    std::string findPath(const std::string& name) const;
    // "Default Sound" for an instrument, else "Default Setting".
    std::string defaultPresetName() const;

    // [main-thread] Presets as text, for the clipboard: the whole preset with its name and modified
    // flag, and the load of such a text (a failed load leaves every parameter as it was).
    std::string text() const;
    presets::ErrorResult loadText(const std::string& text);
    // True when `text` begins with a preset header of this plug-in in a version it can read. Texts
    // longer than kMaxTextBytes are refused unread.
    bool isText(const std::string& text) const;
    static constexpr size_t kMaxTextBytes = 1u << 20;

    // [main-thread] Lock Mix and Analyzer Mode, and their file "InterfaceDefaults.qwd".
    presets::PresetParameterCollection& interfaceSettings() { return *interfaceSettings_; }
    void saveInterfaceDefault(int parameterIndex);
    bool loadInterfaceDefaults();

    // [main-thread] Run once by the core: `excluded` (the parameters whose values survive preset
    // loads) become the interface settings, then the library's default preset (or the interface
    // defaults) is loaded.
    void start(const std::vector<int>& excluded);

    // PresetHost
    std::string presetSignature() const override;
    int32_t presetVersion() const override { return 4; }
    const presets::CustomValueMap& presetCustomValues() const override;
    void replacePresetCustomValues(const presets::CustomValueMap& values) override;
    void adoptTextPresetName(const std::string& name, bool modified) override;
    std::string currentPresetName() const override { return state_.name; }
    bool currentPresetModified() const override { return state_.modified; }
    void beginPresetLoad() override;
    void endPresetLoad() override;

private:
    // Loads a preset from a stream; `path` becomes the current preset's file (empty for a text).
    presets::ErrorResult loadFrom(std::istream* stream, const std::string& path);

    GenericPlugin& plugin_;
    PresetState state_;
    std::vector<int> excluded_;
    std::unique_ptr<presets::PresetParameterCollection> interfaceSettings_;
    bool creating_ = false;
};

} // namespace core
