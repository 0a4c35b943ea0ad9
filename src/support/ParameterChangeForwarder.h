#pragma once
// An EventForwarder that watches plug-in parameters: it places one listener per value type into the
// listener lists of the parameters it watches, and every value those parameters announce counts as
// a change of the forwarder. Several parameters changing in one dispatch give one handler call with
// a null sender; one parameter gives a call with that parameter as sender.
//
// The parameter side of the contract (support knows nothing about parameter classes):
//   - a watched parameter type P declares `using ValueType = T;` (the type its listeners receive)
//     and `void addListener(ValueAssignable<T>* listener)` (kept, not owned);
//   - it announces each new value with `listener->assignFrom(this, value)`, which names the
//     parameter as the sender (a plain `assign(value)` is reported with a null sender).
// A parameter whose listeners take another type than ValueType is watched with `watchAs<T>`, and
// code that manages listener lists itself asks for the listener with `listenerFor<T>()`.

#include "support/EventForwarder.h"
#include "support/ManagedObject.h"
#include "support/ValueAssignable.h"

#include <memory>
#include <utility>
#include <vector>

namespace support {

class ParameterChangeForwarder : public EventForwarder
{
public:
    // Reports every value it is given as a change of its forwarder.
    template <class T> class Listener : public ManagedObject, public ValueAssignable<T>
    {
    public:
        explicit Listener(ParameterChangeForwarder* forwarder)
            : forwarder_(forwarder)
        {
        }
        void assign(const T&) override { forwarder_->changed(nullptr); }
        void assignFrom(void* source, const T&) override { forwarder_->changed(source); }

    private:
        ParameterChangeForwarder* forwarder_;
    };

    using EventForwarder::EventForwarder;

    // [setup] The forwarder's listener for values of type T, made on first use and then reused.
    template <class T> ValueAssignable<T>* listenerFor()
    {
        for (const Entry& e : listeners_)
            if (e.type == &typeKey<T>)
                return static_cast<Listener<T>*>(e.listener.get());
        auto listener = std::make_unique<Listener<T>>(this);
        Listener<T>* result = listener.get();
        listeners_.push_back(Entry { &typeKey<T>, std::move(listener) });
        return result;
    }

    // [setup] Puts the listener of the parameter's value type into its listener list.
    template <class P> void watch(P& parameter) { parameter.addListener(listenerFor<typename P::ValueType>()); }

    // [setup] The same with the listener's value type given explicitly.
    template <class T, class P> void watchAs(P& parameter) { parameter.addListener(listenerFor<T>()); }

    std::size_t listenerCount() const { return listeners_.size(); }

private:
    template <class T> static inline const char typeKey = 0; // one address per value type

    struct Entry
    {
        const void* type;
        std::unique_ptr<ManagedObject> listener;
    };
    std::vector<Entry> listeners_;
};

} // namespace support
