/*
 * Tests deferred change notification. While an EventForwarderList is held, changed() only marks
 * its forwarders pending, and release() then delivers them in the order they were marked.
 * ParameterChangeForwarder connects parameters to one forwarder through a single listener per
 * value type. It reports the parameter as sender when one parameter changed, or null when several
 * did. Without hold, or without a list, changes are delivered at once.
 */
#include "support/EventForwarderList.h"
#include "support/ParameterChangeForwarder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace support;

namespace {

// The parameter side of the contract in ParameterChangeForwarder.h.
template <class T> struct FakeParameter
{
    using ValueType = T;
    // Listeners are told which parameter changed by being passed the parameter itself, so the
    // forwarder can tell parameters apart.
    std::vector<ValueAssignable<T>*> listeners;
    void addListener(ValueAssignable<T>* l) { listeners.push_back(l); }
    void set(T v)
    {
        for (auto* l : listeners)
            l->assignFrom(this, v);
    }
};

enum class Shape
{
    Bell = 7
};

struct Calls
{
    std::vector<void*> senders;
    // The handler captures this, so the Calls object must outlive the forwarder that owns the
    // handler.
    std::unique_ptr<NotifyEvent::Handler> handler()
    {
        return NotifyEvent::function([this](void* s) { senders.push_back(s); });
    }
};

TEST(ParameterChangeForwarder, TwoParametersInOneDispatchGiveOneCallWithNullSender)
{
    EventForwarderList list;
    Calls calls;
    auto* f = list.create<ParameterChangeForwarder>(calls.handler());
    FakeParameter<float> a, b;
    f->watch(a);
    f->watch(b);
    // Two float parameters share one listener, so the count stays 1.
    EXPECT_EQ(f->listenerCount(), 1u); // one listener per value type, reused

    list.hold();
    a.set(1);
    b.set(2);
    EXPECT_EQ(list.state(), EventForwarderList::HeldWithWork);
    EXPECT_TRUE(calls.senders.empty());
    list.release();
    ASSERT_EQ(calls.senders.size(), 1u);
    // Two different parameters changed in the held pass, so the single call has a null sender.
    EXPECT_EQ(calls.senders[0], nullptr);
    EXPECT_EQ(list.state(), EventForwarderList::Idle);
}

TEST(ParameterChangeForwarder, OneParameterIsTheSender)
{
    EventForwarderList list;
    Calls calls;
    auto* f = list.create<ParameterChangeForwarder>(calls.handler());
    FakeParameter<float> a;
    FakeParameter<Shape> shape;
    f->watch(a);
    f->watch(shape);
    // A float and an enum parameter need one listener each.
    EXPECT_EQ(f->listenerCount(), 2u);

    a.set(1); // not held: delivered at once
    list.hold();
    shape.set(Shape::Bell);
    shape.set(Shape::Bell);
    list.release();
    ASSERT_EQ(calls.senders.size(), 2u);
    EXPECT_EQ(calls.senders[0], &a);
    // Setting the same parameter twice while held still names that parameter as sender, in one
    // call.
    EXPECT_EQ(calls.senders[1], &shape);
}

TEST(EventForwarderList, DeliversInPendingOrderAndIncludesChangesMadeDuringDelivery)
{
    EventForwarderList list;
    std::vector<int> order;
    EventForwarder* f2 = nullptr;
    EventForwarder* f1 = list.create(NotifyEvent::function([&](void*) {
        order.push_back(1);
        f2->changed(nullptr); // reported while dispatching: same pass
    }));
    f2 = list.create(NotifyEvent::function([&](void*) { order.push_back(2); }));
    EventForwarder* f3 = list.create(NotifyEvent::function([&](void*) { order.push_back(3); }));

    list.hold();
    f3->changed(nullptr);
    f1->changed(nullptr);
    list.release();
    // f3 and f1 run in the order they were marked. f2, marked by f1's handler during the pass,
    // runs after them in the same release.
    EXPECT_EQ(order, (std::vector<int> { 3, 1, 2 }));
    EXPECT_FALSE(f1->isPending() || f2->isPending() || f3->isPending());
}

TEST(EventForwarderList, SelfTriggeredChangeIsNotLost)
{
    EventForwarderList list;
    int calls = 0;
    EventForwarder* f = nullptr;
    f = list.create(NotifyEvent::function([&](void*) {
        if (++calls < 50)
            f->changed(nullptr); // a handler that changes its own input again
    }));
    f->changed(nullptr);
    // No hold is active, yet each re-mark made inside the handler leads to another delivery: 50 in
    // all, none dropped.
    EXPECT_EQ(calls, 50);
}

TEST(EventForwarderList, RemovingAForwarderDuringDeliveryIsSafe)
{
    EventForwarderList list;
    int second = 0;
    EventForwarder* f2 = nullptr;
    EventForwarder* f1 = nullptr;
    f1 = list.create(NotifyEvent::function([&](void*) {
        list.remove(f2);
        list.remove(f1); // itself: destroyed after the delivery
    }));
    f2 = list.create(NotifyEvent::function([&](void*) { ++second; }));
    list.hold();
    f1->changed(nullptr);
    f2->changed(nullptr);
    list.release();
    // f2 was pending but removed before its turn, so its handler never runs. f1 removes itself
    // too, leaving the list empty.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(list.size(), 0u);
}

TEST(EventForwarder, WithoutListCallsAtOnce)
{
    Calls calls;
    EventForwarder f(calls.handler());
    int s = 0;
    f.changed(&s);
    f.changed(&s);
    // A forwarder outside any list has nothing to defer it, so both changes call the handler.
    EXPECT_EQ(calls.senders.size(), 2u);
}

} // namespace
