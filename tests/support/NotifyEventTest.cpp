/*
 * Tests NotifyEvent, which owns one primary handler set by setHandler plus further handlers added
 * by addHandler. fire calls the primary first, then the added ones from newest to oldest, passing
 * the sender on. Handlers are found for removal through equals. A handler may remove handlers, or
 * destroy the event, while it fires.
 */
#include "support/NotifyEvent.h"

#include <gtest/gtest.h>

#include <string>

using namespace support;

namespace {

struct Recorder
{
    std::string calls;
    void* lastSender = nullptr;
    void onA(void* sender)
    {
        calls += "A";
        lastSender = sender;
    }
    void onB(void*) { calls += "B"; }
    // onC takes no sender, so a handler built from it is of another kind than one built from onA.
    void onC() { calls += "C"; }
};

TEST(NotifyEvent, FiresPrimaryThenFurtherHandlersNewestFirst)
{
    Recorder r;
    NotifyEvent event;
    event.addHandler(NotifyEvent::handler(&r, &Recorder::onA));
    event.setHandler(NotifyEvent::function([&](void*) { r.calls += "P"; }));
    event.addHandler(NotifyEvent::handler(&r, &Recorder::onB));
    int sender = 0;
    event.fire(&sender);
    // A was added first and B later. With P first and the rest newest first, the order is P, B, A.
    EXPECT_EQ(r.calls, "PBA");
    EXPECT_EQ(r.lastSender, &sender);
}

TEST(NotifyEvent, EqualsMatchesSameObjectAndMemberOfSameKindOnly)
{
    Recorder r1, r2;
    auto a = NotifyEvent::handler(&r1, &Recorder::onA);
    EXPECT_TRUE(a->equals(*NotifyEvent::handler(&r1, &Recorder::onA)));
    EXPECT_FALSE(a->equals(*NotifyEvent::handler(&r2, &Recorder::onA)));
    EXPECT_FALSE(a->equals(*NotifyEvent::handler(&r1, &Recorder::onB)));
    EXPECT_FALSE(a->equals(*NotifyEvent::handler(&r1, &Recorder::onC))); // other kind
    auto f = NotifyEvent::function([](void*) {});
    EXPECT_TRUE(f->equals(*f));
    // A function handler equals itself but not the member handler a.
    EXPECT_FALSE(f->equals(*a));
}

TEST(NotifyEvent, RemoveHandlerFindsItByEquality)
{
    Recorder r;
    NotifyEvent event;
    event.addHandler(NotifyEvent::handler(&r, &Recorder::onA));
    event.addHandler(NotifyEvent::handler(&r, &Recorder::onC));
    // A freshly built handler for the same object and member matches the stored one. The second
    // removal fails because it is already gone.
    EXPECT_TRUE(event.removeHandler(*NotifyEvent::handler(&r, &Recorder::onA)));
    EXPECT_FALSE(event.removeHandler(*NotifyEvent::handler(&r, &Recorder::onA)));
    event.fire(nullptr);
    EXPECT_EQ(r.calls, "C");
}

struct Counted : NotifyEvent::Handler
{
    int* destroyed;
    explicit Counted(int* d)
        : destroyed(d)
    {
    }
    ~Counted() override { ++*destroyed; }
    void invoke(void*) override { }
    // Equality is identity, so only this very handler object matches.
    bool equals(const Handler& o) const override { return &o == this; }
};

TEST(NotifyEvent, OwnsItsHandlers)
{
    int destroyed = 0;
    {
        NotifyEvent event;
        event.setHandler(std::make_unique<Counted>(&destroyed));
        event.setHandler(std::make_unique<Counted>(&destroyed)); // replaces: the first one goes
        EXPECT_EQ(destroyed, 1);
        event.addHandler(std::make_unique<Counted>(&destroyed));
    }
    // One replaced primary, then the second primary and the added handler at scope end: 3 in all.
    EXPECT_EQ(destroyed, 3);
}

TEST(NotifyEvent, HandlerMayRemoveItselfOrOthersWhileFiring)
{
    Recorder r;
    NotifyEvent event;
    event.addHandler(NotifyEvent::handler(&r, &Recorder::onA));
    event.addHandler(NotifyEvent::handler(&r, &Recorder::onB));
    NotifyEvent::Handler* self = nullptr;
    auto remover = NotifyEvent::function([&](void*) {
        r.calls += "R";
        event.removeHandler(*self); // itself
        event.removeHandler(*NotifyEvent::handler(&r, &Recorder::onB)); // the next one down
    });
    // The raw pointer is taken before the move; the handler object keeps its address, now owned by
    // the event.
    self = remover.get();
    event.addHandler(std::move(remover));
    event.fire(nullptr);
    // Firing runs newest first. R removes itself and B before B's turn, so only A follows.
    EXPECT_EQ(r.calls, "RA");
    event.fire(nullptr);
    EXPECT_EQ(r.calls, "RAA");
    EXPECT_EQ(event.handlerCount(), 1u);
}

TEST(NotifyEvent, HandlerMayDestroyTheEventWhileItFires)
{
    Recorder r;
    auto event = std::make_unique<NotifyEvent>();
    event->addHandler(NotifyEvent::handler(&r, &Recorder::onA)); // would run last
    event->addHandler(NotifyEvent::function([&](void*) { event.reset(); })); // destroys it
    event->setHandler(NotifyEvent::function([&](void*) { r.calls += "P"; }));
    event->fire(nullptr);
    EXPECT_EQ(event, nullptr);
    // The primary runs first and adds P. The newest added handler then destroys the event, so A
    // never runs.
    EXPECT_EQ(r.calls, "P");
}

} // namespace
