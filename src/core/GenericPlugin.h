#pragma once
// The main-thread half of a plug-in instance: it owns the authoritative parameter values and the
// parts that keep the rest, each for one concern:
//   changes()         parameters and listeners: who hears of a change, update brackets, gestures
//   state()           the state chunk, undo history, A/B comparison, custom values
//   presetSession()   the current preset, preset files, texts, library, program changes
//   controllerMap()   the MIDI controller map and its menu commands
//   identity()        instance number, label and track context, product name, folders, settings
// Beyond them it binds the host adapter, carries messages from other threads to the main thread,
// and keeps the processor's measurements, the sample rate and the latency.

#include "core/ControllerMapSession.h"
#include "core/GenericPluginAdapter.h"
#include "core/GenericPluginBase.h"
#include "core/InstanceIdentity.h"
#include "core/ParameterChanges.h"
#include "core/PluginListener.h"
#include "core/PluginState.h"
#include "core/PresetSession.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace support {
class AsyncEventQueue;
}

namespace analysis {
class MeasurementProxies;
}

namespace core {

// Receives three-byte MIDI messages.
class MidiMessageReceiver
{
public:
    virtual ~MidiMessageReceiver() = default;
    virtual void receiveMidi(const uint8_t message[3]) = 0;
};

class GenericPlugin : public GenericPluginBase, public MidiMessageReceiver
{
public:
    using Adapter = GenericPluginAdapter;

    // Messages carried by the core's async event queue to the main thread.
    static constexpr int kMessageProgramChange = 1; // argument: bank * 256 + program
    static constexpr int kMessageDeliverChanges = 2; // parameters changed on another thread
    static constexpr int kMessageNotification = 3; // code in the high 32 bits, argument in the low ones

    GenericPlugin();
    ~GenericPlugin() override;

    GenericPlugin(const GenericPlugin&) = delete;
    GenericPlugin& operator=(const GenericPlugin&) = delete;

    ParameterChanges& changes() { return changes_; }
    PluginState& state() { return state_; }
    const PluginState& state() const { return state_; }
    PresetSession& presetSession() { return presetSession_; }
    const PresetSession& presetSession() const { return presetSession_; }
    ControllerMapSession& controllerMap() { return controllerMap_; }
    InstanceIdentity& identity() { return identity_; }
    const InstanceIdentity& identity() const { return identity_; }

    // [main-thread] Host binding; not owned.
    void setAdapter(Adapter* adapter) { adapter_ = adapter; }
    Adapter* adapter() const { return adapter_; }

    // [any-thread] Every parameter of the core calls this after its value changed; see
    // ParameterChanges::parameterChanged.
    void onParameterChanged(int index, float value, int flags) override;

    // [any-thread] A notification for the listeners (the processor's -1027 reports): delivered at
    // once on the main thread, otherwise posted to it through the async queue.
    void postNotification(int32_t code, int32_t argument);
    // The queue that carries changes made on other threads to the main thread; null when the
    // system offers none. Delivery: AsyncEventQueue::pumpAll() on the main thread.
    support::AsyncEventQueue* asyncEvents() const { return asyncEvents_.get(); }
    bool isMainThread() const;

    // [main-thread] The processor's audio sources, level sources and spectra as last transferred, with
    // the host tempo and the processor's transport stamps.
    analysis::MeasurementProxies& measurements() { return *measurements_; }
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

    virtual bool hasEditor() const { return true; }
    // Runs after the adapter connected a processor.
    virtual void processorConnected() { }
    // [main-thread] The parameter a preset file leaves as it is (the product's Lock Mix), -1 for none.
    virtual int parameterKeptByPresets() const { return -1; }

protected:
    // [main-thread] Run by the product once its parameters exist: the library's one-time set-up
    // (settings, controller map, preset library, factory presets), this core's settings and
    // interface settings (the parameters `presetExcluded`, whose values survive preset loads), and
    // the default preset.
    void initialisePresets(const std::vector<int>& presetExcluded);
    // [main-thread] The product's counts of audio, level and spectrum sources in the measurement transfer.
    void setMeasurementSources(int audioSources, int levelSources, int spectrumSources);

private:
    void onAsyncEvent(void* sender);

    Adapter* adapter_ = nullptr;
    std::thread::id mainThread_;
    std::unique_ptr<support::AsyncEventQueue> asyncEvents_;
    float sampleRate_ = 44100.0f;
    int32_t latency_ = 0;
    std::unique_ptr<analysis::MeasurementProxies> measurements_;

    ParameterChanges changes_;
    PresetSession presetSession_;
    PluginState state_;
    ControllerMapSession controllerMap_;
    InstanceIdentity identity_;
};

} // namespace core
