#pragma once
// The main-thread half of a plug-in instance: it owns the authoritative parameter values, the
// current preset, the undo history and A/B states, and tells its listeners (the editor) and its
// host adapter of every change.

#include "core/GenericPluginAdapter.h"
#include "core/GenericPluginBase.h"
#include "core/PluginSnapshots.h"
#include "presets/ErrorResult.h"
#include "presets/PresetHost.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class AsyncEventQueue;
class MeasurementProxies;
class ControllerMapping;
class PresetManager;
class PresetParameterCollection;
class BinaryDataReader;
class BinaryDataWriter;

// Receives three-byte MIDI messages.
class MidiMessageReceiver
{
public:
    virtual ~MidiMessageReceiver() = default;
    virtual void receiveMidi(const uint8_t message[3]) = 0;
};

class GenericPlugin : public GenericPluginBase, public MidiMessageReceiver, public PresetHost
{
public:
    using Adapter = GenericPluginAdapter;
    // Settings of the library and of each core (core/Settings.h).
    class SettingsBase;
    class SharedSettings;
    class Settings;

    // Codes of the notifications sent to listeners.
    enum Notification : int32_t
    {
        ParametersChanged = -1025, // argument: parameter index, or -1 for several
        PresetChanged = -1026, // the current preset was loaded or renamed
        ProcessorNotification = -1027, // posted by the processor (MIDI learn)
        ExtraListRestored = -1028,
        ControllerMapChanged = -1029,
        SpeakerSetChanged = -1030,
        ExtrasRead = -1031,
        CustomValuesChanged = -1032,
        TrackContextChanged = -1033,
    };

    // [main-thread] Observers of the core, usually the editor.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pluginNotification(int32_t code, int32_t argument) = 0;
    };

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

    GenericPlugin();
    ~GenericPlugin() override;

    GenericPlugin(const GenericPlugin&) = delete;
    GenericPlugin& operator=(const GenericPlugin&) = delete;

    // [main-thread] Host binding; not owned.
    void setAdapter(Adapter* adapter) { adapter_ = adapter; }
    Adapter* adapter() const { return adapter_; }

    // [main-thread] Listeners are not owned; remove before destroying them.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    void notifyListeners(int32_t code, int32_t argument);

    // [main-thread] Update brackets: changes inside are reported once, when the outermost bracket
    // closes.
    void beginUpdate();
    void endUpdate();

    // [any-thread] Called by every parameter of the core after its value changed (flags:
    // GenericParameterResponder::ChangeFlags). On the main thread the parameter's listeners, the
    // preset's modified flag, the host and the core's listeners hear of it at once. On any other
    // thread (the audio thread: automation, MIDI controllers) the change is only marked in a
    // lock-free set and a delivery is posted to the main thread, which tells all of them there;
    // that thread neither allocates, locks nor waits.
    void onParameterChanged(int index, float value, int flags) override;
    // [main-thread] Tells the parameters' listeners, the host and the core's listeners of the
    // changes made on other threads since the last delivery, and marks the preset modified. Runs from
    // the async queue; the host interface runs it before it saves or loads a state.
    void deliverPendingChanges();
    // [main-thread] Inside an update bracket: the processor resets its environment
    // (Adapter::AllParametersReset) or applies a special change (Adapter::SpecialChange) when the
    // bracket closes.
    void markAllChanged();
    void markSpecialChanged();

    void beginParameterGesture(int index);
    void endParameterGesture(int index);

    // [main-thread] State chunk: the parameter block and the extras block.
    bool writeState(BinaryDataWriter& writer) const;
    bool readState(BinaryDataReader& reader);
    bool writeExtras(BinaryDataWriter& writer) const;
    bool readExtras(BinaryDataReader& reader);

    // [main-thread] Snapshots back the undo history and the A/B comparison.
    void takeSnapshot(PluginSnapshot& snapshot, const std::string& label) const;
    void restoreSnapshot(const PluginSnapshot& snapshot);
    UndoHistory& undoHistory() { return undoHistory_; }
    CompareStates& compareStates() { return compareStates_; }

    // [main-thread] Current preset.
    const PresetState& presetState() const { return presetState_; }
    void setPresetState(const PresetState& state);
    void setPresetModified(bool modified);

    // [main-thread] Custom values saved with the state.
    const std::map<std::string, std::string>& customValues() const { return customValues_; }
    void setCustomValues(const std::map<std::string, std::string>& values);
    const std::vector<int32_t>& extraList() const { return extraList_; }
    void setExtraList(const std::vector<int32_t>& list);

    int32_t instanceNumber() const { return instanceNumber_; }
    int32_t perTrackIndex() const { return perTrackIndex_; }
    const std::string& instanceLabel() const { return instanceLabel_; }
    bool trackLinked() const { return trackLinked_; }

    // [main-thread] Track context from the host (only adopted when the product accepts it).
    void updateTrackContext(const TrackContext& context);
    const TrackContext& trackContext() const { return trackContext_; }

    // [main-thread] The processor's audio sources, level sources and spectra as last transferred, with
    // the host tempo and the processor's transport stamps.
    MeasurementProxies& measurements() { return *measurements_; }
    // [main-thread] Fetches the processor's current measurements into `measurements()` (the editor's
    // displays call this once per frame). Nothing happens without a host adapter.
    void transferMeasurements();
    // [main-thread] Called back by the adapter, under its lock, with the processor's stream.
    void readMeasurements(const std::string& stream);

    float sampleRate() const { return sampleRate_; }
    // [main-thread] The host activated at a new rate.
    virtual void setSampleRate(float rate);
    int32_t latency() const { return latency_; }

    // MidiMessageReceiver: forwarded to the processor through the adapter.
    void receiveMidi(const uint8_t message[3]) override;

    std::string defaultPresetName() const;
    static const char* presetFileExtension() { return ".qwp"; }
    virtual bool hasEditor() const { return true; }
    // Runs after the adapter connected a processor.
    virtual void processorConnected() { }

    // The queue that carries changes made on other threads to the main thread; null when the
    // system offers none. Delivery: AsyncEventQueue::pumpAll() on the main thread.
    AsyncEventQueue* asyncEvents() const { return asyncEvents_.get(); }

    // Changes counted since creation (every parameter change).
    uint32_t changeCounter() const { return changeCounter_.load(std::memory_order_relaxed); }

    // --- Presets, settings and the MIDI controller map (core/Settings.cpp holds the library's part).

    // [main-thread] Loads a preset file into the parameters; the preset-excluded parameters keep
    // their values. On success the file becomes the current preset. A failed load leaves every
    // parameter as it was before and returns the loader's error.
    virtual ErrorResult loadPreset(const std::string& path);
    // [main-thread] Saves all parameters (firstIndex -1) or rewrites a range in an existing file. A
    // full save makes the file the current preset and refreshes the preset library.
    ErrorResult savePreset(const std::string& path, int firstIndex = -1, int count = 0);
    // [main-thread] Loads preset number bank * 128 + program of the preset library.
    ErrorResult loadPresetNumber(int bank, int program);
    // [any-thread] A MIDI program change from the processor: loads the preset on the main thread when
    // the shared setting allows program changes.
    void programChange(int bank, int program);
    // [any-thread] A notification for the listeners (the processor's -1027 reports): delivered at
    // once on the main thread, otherwise posted to it through the async queue.
    void postNotification(int32_t code, int32_t argument);
    // [main-thread] "Restore Factory Presets": installs the factory presets with overwrite.
    bool restoreFactoryPresets();
    // [main-thread] "Change Preset Folder...": rescans the preset library in `folder` and stores it
    // as the "PresetFolder" setting for every later instance.
    void changePresetFolder(const std::string& folder);

    // [main-thread] Presets as text, for the clipboard: the whole preset with its name and modified
    // flag, and the load of such a text (a failed load leaves every parameter as it was).
    std::string presetText() const;
    ErrorResult loadPresetText(const std::string& text);
    // True when `text` begins with a preset header of this plug-in in a version it can read. Texts
    // longer than kMaxPresetTextBytes are refused unread.
    bool isPresetText(const std::string& text) const;
    static constexpr size_t kMaxPresetTextBytes = 1u << 20;
    // The installed help file ("HelpFileName" of the installation key), empty when none is recorded.
    std::string helpFileName() const;

    // [main-thread] Lock Mix and Analyzer Mode, and their file "InterfaceDefaults.qwd".
    PresetParameterCollection& interfaceSettings() { return *interfaceSettings_; }
    void saveInterfaceDefault(int parameterIndex);
    bool loadInterfaceDefaults();

    Settings& settings() { return *settings_; }
    static SharedSettings& sharedSettings();
    static PresetManager& presetManager();
    // The library's MIDI controller map; every core hears of its changes.
    static ControllerMapping& controllerMapping();
    // [main-thread] The MIDI menu: save to, revert from and reset to the factory map.
    bool saveControllerMap();
    bool revertControllerMap();
    void loadFactoryControllerMap();

    // "Verro" (the name with the numbered suffix of the version), and the folders of its files.
    std::string productName() const;
    std::string dataFolder() const;
    std::string defaultPresetFolder() const;

    // PresetHost
    std::string presetSignature() const override { return info_.code; }
    int32_t presetVersion() const override { return 4; }
    const CustomValueMap& presetCustomValues() const override { return customValues_; }
    void replacePresetCustomValues(const CustomValueMap& values) override { setCustomValues(values); }
    void adoptTextPresetName(const std::string& name, bool modified) override;
    std::string currentPresetName() const override { return presetState_.name; }
    bool currentPresetModified() const override { return presetState_.modified; }
    void beginPresetLoad() override { beginUpdate(); }
    void endPresetLoad() override { endUpdate(); }

protected:
    // [main-thread] Run by the product once its parameters exist: the library's one-time set-up
    // (settings, controller map, preset library, factory presets), this core's settings and
    // interface settings, and the default preset.
    void initialisePresets();
    // [main-thread] The product's counts of audio, level and spectrum sources in the measurement transfer.
    void setMeasurementSources(int audioSources, int levelSources, int spectrumSources);

    // True while the core loads its default preset at creation.
    bool creatingPreset() const { return creatingPreset_; }

    // Parameters whose values survive preset loads.
    std::vector<int> presetExcludedParameters_;

    // The path of the library preset with this name, empty when there is none.
    virtual std::string findPresetPath(const std::string& name) const;

private:
    // Loads a preset from a stream; `path` becomes the current preset's file (empty for a text).
    ErrorResult loadPresetFrom(std::istream* stream, const std::string& path);
    void onControllerMapChanged();
    void loadDefaultPreset();
    void onAsyncEvent(void* sender);
    bool claimInstanceNumber(int32_t number);
    bool isMainThread() const;

    // Parameters changed off the main thread and not yet delivered: one bit per parameter index in
    // `pendingChanged_`, and in `pendingHostMustHear_` when the host does not know of the change yet.
    // Indexes past the set mark `pendingBeyondSet_`, which delivers every parameter.
    static constexpr int kPendingWords = 16;
    static constexpr int kPendingCapacity = kPendingWords * 64;
    void deferChange(int index, bool hostKnows);

    Adapter* adapter_ = nullptr;
    std::vector<Listener*> listeners_;
    int listenerUsage_ = 0;

    // What changed inside the update brackets of the main thread, reported when the outermost closes.
    enum class BracketChange
    {
        None,
        HostMustHear,
        HostKnows,
    };
    int32_t updateDepth_ = 0;
    BracketChange bracketChange_ = BracketChange::None;
    int32_t bracketMode_ = Adapter::SeveralParameters;
    std::atomic<uint32_t> changeCounter_ { 0 };
    std::array<std::atomic<uint64_t>, kPendingWords> pendingChanged_ {};
    std::array<std::atomic<uint64_t>, kPendingWords> pendingHostMustHear_ {};
    std::atomic<bool> pendingBeyondSet_ { false };
    std::atomic<bool> deliveryPosted_ { false };

    PresetState presetState_;
    std::map<std::string, std::string> customValues_;
    std::vector<int32_t> extraList_;
    TrackContext trackContext_;
    int32_t instanceNumber_ = -1;
    int32_t perTrackIndex_ = -1;
    bool trackLinked_ = false;
    std::string instanceLabel_;

    float sampleRate_ = 44100.0f;
    int32_t latency_ = 0;
    std::thread::id mainThread_;
    std::unique_ptr<AsyncEventQueue> asyncEvents_;

    UndoHistory undoHistory_;
    CompareStates compareStates_;
    std::unique_ptr<MeasurementProxies> measurements_;

    std::unique_ptr<Settings> settings_;
    std::unique_ptr<PresetParameterCollection> interfaceSettings_;
    bool creatingPreset_ = false;
    bool controllerMapHandler_ = false;
};
