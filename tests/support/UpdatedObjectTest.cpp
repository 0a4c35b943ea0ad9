/*
 * Checks that UpdatedObject collects deferred NotifyEvents and fires them on update. An event
 * deferred more than once fires once, with the last sender given. Events deferred by handlers
 * while update runs still fire in that same update, after which nothing is pending.
 */
#include "support/UpdatedObject.h"

#include <gtest/gtest.h>

#include <vector>

using namespace support;

namespace {

TEST(UpdatedObject, FiresEachPendingEventOnceWithItsLatestSender)
{
    UpdatedObject object;
    NotifyEvent a, b;
    std::vector<void*> fromA;
    int countB = 0;
    a.setHandler(NotifyEvent::function([&](void* s) { fromA.push_back(s); }));
    b.setHandler(NotifyEvent::function([&](void*) { ++countB; }));
    int s1 = 0, s2 = 0;
    object.defer(a, &s1);
    // The second defer of a replaces the sender s1 instead of adding a second call.
    object.defer(a, &s2);
    object.defer(b, nullptr);
    EXPECT_TRUE(object.hasPending());
    object.update();
    ASSERT_EQ(fromA.size(), 1u);
    EXPECT_EQ(fromA[0], &s2);
    EXPECT_EQ(countB, 1);
    EXPECT_FALSE(object.hasPending());
    object.update();
    // A second update with nothing pending fires nothing.
    EXPECT_EQ(fromA.size(), 1u);
}

TEST(UpdatedObject, HandlerDeferringAnotherEventDuringUpdateIsSafe)
{
    UpdatedObject object;
    NotifyEvent events[8];
    int fired = 0;
    for (int i = 0; i < 8; ++i)
        events[i].setHandler(NotifyEvent::function([&, i](void*) {
            ++fired;
            if (i + 1 < 8)
                object.defer(events[i + 1], nullptr); // grows the entry array while updating
        }));
    // Only the first event is deferred here; the other seven are deferred one by one from inside
    // the handlers.
    object.defer(events[0], nullptr);
    object.update();
    EXPECT_EQ(fired, 8);
    EXPECT_FALSE(object.hasPending());
}

} // namespace
