/*
 * Owns the core and the processor of one instance and keeps their parameters in step. Changes made
 * to the processor on the main thread take the adapter lock. Parameter values go from core to
 * processor through `copyParameters`. They travel from processor to core and host through
 * `processorParameterChanged`, `publishParameterValue` and the derived class's
 * `queueParameterValue`. `createCore` must run before `createProcessor`, because the processor is
 * built from the core's speaker set and sample rate.
 */
#include "host/clap/UnifiedPluginAdapter.h"

#include "core/PluginFactory.h"
#include "midi/ControllerMapping.h"
#include "params/AbstractPluginParameter.h"
#include "wave/Environment.h"

#include <algorithm>
#include <cmath>

using core::ControllerMapSession;
using core::createPluginCore;
using core::createPluginProcessor;
using core::GenericPluginProcessor;
using core::PluginListener;
using params::AbstractPluginParameter;
using params::GenericParameterResponder;
using support::CriticalSection;
using support::ScopedLock;

namespace host {

namespace {

// Changes the adapter makes on behalf of the host (or that it reports to the host itself).
constexpr int kHostKnows = GenericParameterResponder::HostKnowsChange;

} // namespace

UnifiedPluginAdapter::UnifiedPluginAdapter()
    : lock_(CriticalSection::create())
{
}

UnifiedPluginAdapter::~UnifiedPluginAdapter()
{
    // Marks the graph as shutting down and detaches the core before anything is deleted.
    destroyHalves();
}

void UnifiedPluginAdapter::createCore()
{
    core_ = createPluginCore();
    core_->setAdapter(this);
}

void UnifiedPluginAdapter::createProcessor()
{
    ScopedLock guard(*lock_);
    // The processor is fully connected before it is stored in `processor_`, so code reading
    // `processor_` never sees it half set up.
    std::unique_ptr<GenericPluginProcessor> processor = createPluginProcessor(core_->speakerSet());
    connectProcessor(*processor);
    processor_ = std::move(processor);
}

void UnifiedPluginAdapter::connectProcessor(GenericPluginProcessor& processor)
{
    processor.setAdapter(this);
    processor.setSampleRate(core_->sampleRate());
    processor.midiInput().map().copyFrom(ControllerMapSession::mapping());
    // `SeveralParameters` copies the values without running either of the extra hooks.
    copyParameters(processor, SeveralParameters);
    // The test bypass is applied again so that a replacement processor keeps it.
    if (effectBypassedForTests_)
        processor.bypassEffectForTests(true);
    core_->processorConnected();
}

bool UnifiedPluginAdapter::bypassEffectForTests(bool on)
{
    // With no processor this returns false. The flag changes only when the processor accepts.
    if (!processor_)
        return false;
    ScopedLock guard(*lock_);
    if (!processor_->bypassEffectForTests(on))
        return false;
    effectBypassedForTests_ = on;
    return true;
}

bool UnifiedPluginAdapter::changeSpeakerSet(int32_t speakerSet)
{
    // Asking for the current speaker set rebuilds nothing and returns false.
    if (speakerSet == core_->speakerSet())
        return false;
    ScopedLock guard(*lock_);
    core_->setSpeakerSet(speakerSet);
    core_->changes().notifyListeners(PluginListener::SpeakerSetChanged, 0);
    std::unique_ptr<GenericPluginProcessor> replacement = createPluginProcessor(speakerSet);
    connectProcessor(*replacement);
    // The old processor stays alive until its replacement is installed. It is then marked as
    // shutting down and deleted, all under the lock.
    std::unique_ptr<GenericPluginProcessor> old = std::move(processor_);
    processor_ = std::move(replacement);
    old->environment().markShuttingDown();
    old.reset();
    return true;
}

void UnifiedPluginAdapter::destroyHalves()
{
    // The processor's graph learns it is shutting down before anything is destroyed.
    if (processor_)
        processor_->environment().markShuttingDown();
    // The adapter is cleared first, so nothing the core does while it is being destroyed reaches
    // this adapter.
    if (core_)
        core_->setAdapter(nullptr);
    core_.reset();
    processor_.reset();
}

void UnifiedPluginAdapter::copyParameters(GenericPluginProcessor& processor, int mode)
{
    processor.beginUpdate();
    // Only indexes both sides have are copied. With 40 core parameters and 38 processor
    // parameters, indexes 0 to 37 are set and the rest stay untouched.
    const int count = std::min(core_->parameterCount(), processor.parameterCount());
    for (int i = 0; i < count; ++i)
        processor.parameter(i)->setValue(core_->parameter(i)->value(), kHostKnows);
    // Any other mode copies the values only.
    if (mode == AllParametersReset)
        processor.markAllChanged();
    else if (mode == SpecialChange)
        processor.markSpecialChanged();
    processor.endUpdate();
}

void UnifiedPluginAdapter::synchroniseProcessor(int mode)
{
    // Before both halves exist there is nothing to synchronise.
    if (!core_ || !processor_)
        return;
    ScopedLock guard(*lock_);
    copyParameters(*processor_, mode);
}

void UnifiedPluginAdapter::publishParameterValue(int index, float value)
{
    // NaN and infinite values are dropped before they reach either side or the host.
    if (!core_ || !processor_ || !std::isfinite(value))
        return;
    AbstractPluginParameter* coreParameter = core_->parameter(index);
    AbstractPluginParameter* processorParameter = processor_->parameter(index);
    if (coreParameter == nullptr || processorParameter == nullptr)
        return;
    // Core and processor are both set before the value is queued, so the host hears the value both
    // halves now hold.
    coreParameter->setValue(value, kHostKnows);
    processorParameter->setValue(value, kHostKnows);
    queueParameterValue(index, value);
}

void UnifiedPluginAdapter::processorParameterChanged(int index)
{
    if (!processor_)
        return;
    // Reads the processor's current value and publishes it to the core and the host. An unknown
    // index is ignored.
    if (AbstractPluginParameter* parameter = processor_->parameter(index))
        publishParameterValue(index, parameter->value());
}

void UnifiedPluginAdapter::controllerMapChanged()
{
    if (!processor_)
        return;
    ScopedLock guard(*lock_);
    // The processor gets its own copy of the session's controller mapping.
    processor_->midiInput().map().copyFrom(ControllerMapSession::mapping());
}

void UnifiedPluginAdapter::sendMidiToProcessor(const uint8_t message[3])
{
    if (!processor_ || message == nullptr)
        return;
    ScopedLock guard(*lock_);
    // The three-byte message is delivered under the lock, so it cannot overlap a processor swap.
    processor_->receiveMidiMessage(message);
}

void UnifiedPluginAdapter::transferMeasurements()
{
    if (!processor_)
        return;
    ScopedLock guard(*lock_);
    // The processor writes its measurements into the reused string and the core then reads them
    // back.
    processor_->writeMeasurements(measurements_);
    if (core_)
        core_->readMeasurements(measurements_);
}

void UnifiedPluginAdapter::forwardToProcessor(int a, int b)
{
    (void)a;
    (void)b;
}

void UnifiedPluginAdapter::programChangeReceived(int bank, int program)
{
    // A program change goes to the core's preset session, if a core exists.
    if (core_)
        core_->presetSession().programChange(bank, program);
}

void UnifiedPluginAdapter::postToCore(int code, int a, int b)
{
    (void)b;
    // The notification reaches the core with `code` and `a`. Without a core it is dropped.
    if (core_)
        core_->postNotification(code, a);
}

} // namespace host
