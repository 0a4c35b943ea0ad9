#pragma once
// Who an instance is and where its files live: its instance number, per-track index, label and
// track link (saved with the state), the track context the host reports, the product's name and
// folders, and the settings of this core and of the library.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class GenericPlugin;
class Settings;
class SharedSettings;

class InstanceIdentity
{
public:
    // What the host told us about where the instance sits.
    struct TrackContext
    {
        int32_t source = 0; // 0 none, 1 project location, 2 track information
        std::string name;
        uint32_t colour = 0; // ARGB
        std::vector<int32_t> pathIndices;
        int32_t trackPosition = 0;
        std::string projectIdentifier;
        bool operator==(const TrackContext&) const = default;
    };

    explicit InstanceIdentity(GenericPlugin& plugin);
    ~InstanceIdentity();

    InstanceIdentity(const InstanceIdentity&) = delete;
    InstanceIdentity& operator=(const InstanceIdentity&) = delete;

    int32_t number() const { return number_; }
    int32_t perTrackIndex() const { return perTrackIndex_; }
    const std::string& label() const { return label_; }
    bool trackLinked() const { return trackLinked_; }

    // [main-thread] Read back from a saved state. A new label tells the listeners (ExtrasRead) when
    // the product accepts track information; a number is adopted only when no other instance of the
    // process holds it.
    void setTrackLinked(bool linked) { trackLinked_ = linked; }
    void setLabel(const std::string& label);
    void adoptNumber(int32_t number);
    void setPerTrackIndex(int32_t index) { perTrackIndex_ = index; }

    // [main-thread] Track context from the host (only adopted when the product accepts it).
    void updateTrackContext(const TrackContext& context);
    const TrackContext& trackContext() const { return trackContext_; }

    // "Verro" (the name with the numbered suffix of the version), and the folders of its files.
    std::string productName() const;
    std::string dataFolder() const;
    std::string defaultPresetFolder() const;
    // The registry key of the product's settings.
    std::string productKey() const;
    // The installed help file ("HelpFileName" of the installation key), empty when none is recorded.
    std::string helpFileName() const;

    // [main-thread] This core's settings (interface layout and size); they exist once the product
    // initialised its presets.
    Settings& settings() { return *settings_; }
    // [main-thread] The library's settings, shared by every core.
    static SharedSettings& sharedSettings();
    // [main-thread] Loads this core's settings from the product key and saves every later change.
    void loadSettings();

private:
    GenericPlugin& plugin_;
    int32_t number_ = -1;
    int32_t perTrackIndex_ = -1;
    bool trackLinked_ = false;
    std::string label_;
    TrackContext trackContext_;
    std::unique_ptr<Settings> settings_;
};

} // namespace core
