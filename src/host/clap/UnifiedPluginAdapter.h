#pragma once
// What any host format's adapter needs: it owns the instance's core and processor, copies parameter
// values between them and serialises every main-thread change of the processor under one lock.
// The format-specific adapter (ClapPluginAdapter) adds the host's records and its event queues.

#include "core/GenericPlugin.h"
#include "core/GenericPluginProcessor.h"
#include "support/CriticalSection.h"

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class UnifiedPluginAdapter : public core::GenericPlugin::Adapter, public core::GenericPluginProcessor::ProcessorAdapter
{
public:
    ~UnifiedPluginAdapter() override;

    UnifiedPluginAdapter(const UnifiedPluginAdapter&) = delete;
    UnifiedPluginAdapter& operator=(const UnifiedPluginAdapter&) = delete;

    // Null before init.
    core::GenericPlugin* core() const { return core_.get(); }
    core::GenericPluginProcessor* processor() const { return processor_.get(); }

    // GenericPlugin::Adapter, the parts that do not depend on the host format. [main-thread]
    void parameterValueChanged(int index, float value) override { publishParameterValue(index, value); }
    void controllerMapChanged() override;
    void sendMidiToProcessor(const uint8_t message[3]) override;
    void transferMeasurements() override;
    void forwardToProcessor(int a, int b) override;

    // [any-thread] Sets the core's and the processor's parameter `index` to `value` (both told that
    // the host will hear of it) and queues the value for the host. Unknown indexes and values that
    // are not finite are ignored.
    void publishParameterValue(int index, float value) override;

    // GenericPluginProcessor::ProcessorAdapter. [audio-thread]
    void programChangeReceived(int bank, int program) override;
    void postToCore(int code, int a, int b) override;
    void processorParameterChanged(int index) override;

    // [main-thread] Copies every core parameter into the processor. AllParametersReset and
    // SpecialChange (GenericPluginAdapter::Several) then run the processor's first and second extra hook.
    void synchroniseProcessor(int mode);

    // [main-thread, plug-in deactivated] Our test hosts' routing (the private test-routing
    // extension, GenericPluginProcessor::bypassEffectForTests), kept for the processors that replace
    // this one. False when the processor refuses it.
    bool bypassEffectForTests(bool on);

protected:
    UnifiedPluginAdapter();

    // [main-thread] Creates the core with the product's factory function and gives it this adapter.
    void createCore();
    // [main-thread] Creates the first processor (stereo) and connects it.
    void createProcessor();
    // [main-thread, under the lock] Binds `processor` to this adapter and the core.
    void connectProcessor(core::GenericPluginProcessor& processor);
    // [main-thread, plug-in deactivated] Replaces the processor by one for `speakerSet` unless the
    // core already has that set. True when the processor was replaced.
    bool changeSpeakerSet(int32_t speakerSet);
    // [main-thread] Shuts the processor's graph down, then deletes core and processor.
    void destroyHalves();

    // [any-thread] Queues a parameter value event for the host.
    virtual void queueParameterValue(int index, float value) = 0;

    // [main-thread] Copies every core parameter into `processor` (steps of synchroniseProcessor).
    void copyParameters(core::GenericPluginProcessor& processor, int mode);

    support::ILock& lock() { return *lock_; }

    std::unique_ptr<core::GenericPlugin> core_;
    std::unique_ptr<core::GenericPluginProcessor> processor_;

private:
    std::unique_ptr<support::CriticalSection> lock_; // the adapter lock
    std::string measurements_; // reused to pass measurements from processor to core
    bool effectBypassedForTests_ = false;
};

} // namespace host
