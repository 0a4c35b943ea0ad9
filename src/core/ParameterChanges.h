#pragma once
// The core's parameters and listeners: who hears of a change, when and on which thread. Every
// parameter change of the core passes through here; the listeners (the editor), the parameters'
// own listeners, the host adapter and the preset's modified flag hear of it on the main thread.

#include "core/GenericPluginAdapter.h"
#include "core/PluginListener.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace core {

class GenericPlugin;

class ParameterChanges
{
public:
    explicit ParameterChanges(GenericPlugin& plugin);

    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    // [main-thread] Listeners are not owned; remove before destroying them.
    void addListener(PluginListener* listener);
    void removeListener(PluginListener* listener);
    void notifyListeners(int32_t code, int32_t argument);

    // [main-thread] Update brackets: changes inside are reported once, when the outermost bracket
    // closes.
    void beginUpdate();
    void endUpdate();
    // [main-thread] Inside an update bracket: the processor resets its environment
    // (Adapter::AllParametersReset) or applies a special change (Adapter::SpecialChange) when the
    // bracket closes.
    void markAllChanged();
    void markSpecialChanged();

    // [any-thread] A parameter of the core changed (flags: GenericParameterResponder::ChangeFlags).
    // On the main thread the parameter's listeners, the preset's modified flag, the host and the
    // core's listeners hear of it at once. On any other thread (the audio thread: automation, MIDI
    // controllers) the change is only marked in a lock-free set and a delivery is posted to the main
    // thread, which tells all of them there; that thread neither allocates, locks nor waits.
    void parameterChanged(int index, float value, int flags);
    // [main-thread] Tells the parameters' listeners, the host and the core's listeners of the
    // changes made on other threads since the last delivery, and marks the preset modified. Runs from
    // the async queue; the host interface runs it before it saves or loads a state.
    void deliverPending();

    // [main-thread] The host's gesture around a drag of parameter `index`.
    void beginGesture(int index);
    void endGesture(int index);

    // Changes counted since creation (every parameter change).
    uint32_t changeCounter() const { return changeCounter_.load(std::memory_order_relaxed); }

private:
    // Parameters changed off the main thread and not yet delivered: one bit per parameter index in
    // `pendingChanged_`, and in `pendingHostMustHear_` when the host does not know of the change yet.
    // Indexes past the set mark `pendingBeyondSet_`, which delivers every parameter.
    static constexpr int kPendingWords = 16;
    static constexpr int kPendingCapacity = kPendingWords * 64;
    void deferChange(int index, bool hostKnows);

    GenericPlugin& plugin_;
    std::vector<PluginListener*> listeners_;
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
    int32_t bracketMode_ = GenericPluginAdapter::SeveralParameters;
    std::atomic<uint32_t> changeCounter_ { 0 };
    std::array<std::atomic<uint64_t>, kPendingWords> pendingChanged_ {};
    std::array<std::atomic<uint64_t>, kPendingWords> pendingHostMustHear_ {};
    std::atomic<bool> pendingBeyondSet_ { false };
    std::atomic<bool> deliveryPosted_ { false };
};

} // namespace core
