/*
 * Routes every parameter change of the core to the parameters' listeners, the preset's modified
 * flag, the host adapter and the core's listeners. On the main thread a change is reported at
 * once, or once per outermost update bracket. On other threads the change only sets bits in atomic
 * arrays and posts a single delivery, which deliverPending drains on the main thread. The listener
 * list tolerates removal while a notification runs, through listenerUsage_.
 */
#include "core/ParameterChanges.h"

#include "core/GenericPlugin.h"
#include "core/PresetSession.h"
#include "params/AbstractPluginParameter.h"
#include "support/AsyncEventQueue.h"

#include <algorithm>
#include <bit>
#include <utility>

using params::AbstractPluginParameter;
using params::GenericParameterResponder;
using support::AsyncEventQueue;

namespace core {

ParameterChanges::ParameterChanges(GenericPlugin& plugin)
    : plugin_(plugin)
{
}

void ParameterChanges::addListener(PluginListener* listener)
{
    // Null pointers and listeners already in the list are ignored, so each listener is called at
    // most once per notification.
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void ParameterChanges::removeListener(PluginListener* listener)
{
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end())
        return;
    // While a delivery walks the list, only null the entry; the walk compacts nothing.
    if (listenerUsage_ > 0)
        *it = nullptr;
    else
        listeners_.erase(it);
}

void ParameterChanges::notifyListeners(int32_t code, int32_t argument)
{
    ++listenerUsage_;
    // The loop indexes the vector and rereads its size each step, so a listener added during the
    // walk is reached in the same pass.
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (PluginListener* listener = listeners_[i])
            listener->pluginNotification(code, argument);
    // The nulled entries are compacted only when the outermost of any nested deliveries finishes.
    if (--listenerUsage_ == 0)
        std::erase(listeners_, nullptr);
}

void ParameterChanges::beginUpdate()
{
    ++updateDepth_;
}

void ParameterChanges::endUpdate()
{
    // With nested brackets (depth 2), only the closing of the outer one reports anything.
    if (--updateDepth_ != 0)
        return;
    // The mode is reset with the bracket even when nothing changed inside it: a bracket that marked
    // "all parameters" without changing any must not carry that mode into the next one.
    const BracketChange change = std::exchange(bracketChange_, BracketChange::None);
    const int32_t mode = std::exchange(bracketMode_, GenericPluginAdapter::SeveralParameters);
    if (change == BracketChange::None)
        return;
    // A bracket whose changes the host already knew skips the adapter but still tells the core's
    // listeners.
    if (change == BracketChange::HostMustHear && plugin_.adapter() != nullptr)
        plugin_.adapter()->parametersChanged(mode);
    notifyListeners(PluginListener::ParametersChanged, -1);
}

void ParameterChanges::markAllChanged()
{
    // The mode only moves up from SeveralParameters, so a SpecialChange marked earlier in the
    // bracket is not lowered to a reset.
    if (bracketMode_ == GenericPluginAdapter::SeveralParameters)
        bracketMode_ = GenericPluginAdapter::AllParametersReset;
}

void ParameterChanges::markSpecialChanged()
{
    bracketMode_ = GenericPluginAdapter::SpecialChange;
}

void ParameterChanges::parameterChanged(int index, float value, int flags)
{
    // Every call is counted, including changes deferred to the main thread.
    changeCounter_.fetch_add(1, std::memory_order_relaxed);
    const bool hostKnows = (flags & GenericParameterResponder::HostKnowsChange) != 0;
    if (!plugin_.isMainThread()) {
        deferChange(index, hostKnows);
        return;
    }
    if (AbstractPluginParameter* changed = plugin_.parameter(index))
        changed->notifyListeners(value);
    plugin_.presetSession().setModified(true);

    if (updateDepth_ > 0) {
        // HostMustHear outranks HostKnows: once one change in the bracket needs the host, the
        // bracket reports to it.
        if (!hostKnows)
            bracketChange_ = BracketChange::HostMustHear;
        else if (bracketChange_ == BracketChange::None)
            bracketChange_ = BracketChange::HostKnows;
        return;
    }
    // A change the host made itself is not echoed back to the adapter.
    if (!hostKnows && plugin_.adapter() != nullptr)
        plugin_.adapter()->parametersChanged(index);
    notifyListeners(PluginListener::ParametersChanged, index);
}

void ParameterChanges::deferChange(int index, bool hostKnows)
{
    if (index >= 0 && index < kPendingCapacity) {
        // The word is index/64 and the bit is index%64. For example, index 130 sets bit 2 of word
        // 2.
        const uint64_t bit = uint64_t(1) << (index % 64);
        if (!hostKnows)
            pendingHostMustHear_[static_cast<size_t>(index / 64)].fetch_or(bit, std::memory_order_relaxed);
        // The release store pairs with the acquire exchange in deliverPending, so the host bit set
        // just before is seen with it.
        pendingChanged_[static_cast<size_t>(index / 64)].fetch_or(bit, std::memory_order_release);
    } else {
        // An index outside the set makes the next delivery cover every parameter.
        pendingBeyondSet_.store(true, std::memory_order_release);
    }
    // One delivery in flight at a time, so a busy audio thread never fills the queue. When the post
    // fails, the next change tries again.
    AsyncEventQueue* queue = plugin_.asyncEvents();
    // exchange returns the previous flag, so only the first change since the last delivery posts a
    // message.
    if (queue != nullptr && !deliveryPosted_.exchange(true, std::memory_order_acq_rel))
        if (!queue->post(GenericPlugin::kMessageDeliverChanges, 0))
            deliveryPosted_.store(false, std::memory_order_release);
}

void ParameterChanges::deliverPending()
{
    // Cleared first: a change that lands while this runs posts the next delivery.
    deliveryPosted_.store(false, std::memory_order_release);
    std::array<uint64_t, kPendingWords> changed {};
    std::array<uint64_t, kPendingWords> hostMustHear {};
    bool any = false;
    for (size_t w = 0; w < changed.size(); ++w) {
        changed[w] = pendingChanged_[w].exchange(0, std::memory_order_acquire);
        hostMustHear[w] = pendingHostMustHear_[w].exchange(0, std::memory_order_relaxed);
        any = any || changed[w] != 0;
    }
    const bool everything = pendingBeyondSet_.exchange(false, std::memory_order_acquire);
    if (!any && !everything)
        return;

    plugin_.presetSession().setModified(true);
    GenericPluginAdapter* adapter = plugin_.adapter();
    if (everything) {
        // Everything is reported as one SeveralParameters change to the adapter, and every
        // parameter's listeners hear its current value.
        for (int i = 0; i < plugin_.parameterCount(); ++i)
            plugin_.parameter(i)->notifyListeners(plugin_.parameter(i)->value());
        if (adapter != nullptr)
            adapter->parametersChanged(GenericPluginAdapter::SeveralParameters);
        notifyListeners(PluginListener::ParametersChanged, -1);
        return;
    }
    for (size_t w = 0; w < changed.size(); ++w)
        for (uint64_t bits = changed[w]; bits != 0; bits &= bits - 1) {
            // countr_zero gives the lowest set bit, and bits &= bits - 1 clears it. With word 1
            // holding bits 0b1010, indexes 65 and then 67 are delivered.
            const int index = static_cast<int>(w * 64) + std::countr_zero(bits);
            AbstractPluginParameter* changedParameter = plugin_.parameter(index);
            // Indexes that have no parameter are skipped.
            if (changedParameter == nullptr)
                continue;
            // The value is read now, so several changes to one parameter between deliveries reach
            // the listeners as only the latest value.
            changedParameter->notifyListeners(changedParameter->value());
            if ((hostMustHear[w] & (uint64_t(1) << (index % 64))) != 0 && adapter != nullptr)
                adapter->parametersChanged(index);
            notifyListeners(PluginListener::ParametersChanged, index);
        }
}

void ParameterChanges::beginGesture(int index)
{
    // Without an adapter the gesture is dropped.
    if (plugin_.adapter() != nullptr)
        plugin_.adapter()->beginParameterGesture(index);
}

void ParameterChanges::endGesture(int index)
{
    if (plugin_.adapter() != nullptr)
        plugin_.adapter()->endParameterGesture(index);
}

} // namespace core
