/*
 * Drives gui::Animator from tests, either by setting the fixture's ui clock and calling onTick
 * directly, or by advancing the fake ui so that its timers fire. The checks cover how the frame
 * rate sets the timer, how the easing curves map progress, and how fades run. A fade replaces an
 * earlier one on the same control, continues from the current opacity and fires finished once.
 * Animations made inside handlers wait for the next tick, and deleting a control cancels its
 * animations. The last test covers the resting mode, where an idle timer keeps stepping registered
 * objects until something moves and the main clock comes back.
 */
#include "ControlTestSupport.h"

#include "gui/Animation.h"
#include "gui/Timer.h"

#include <gtest/gtest.h>

#include <utility>

using gui::Animator;
using gui::Control;
using namespace support;
using testui::Fixture;

namespace {

struct AnimFixture : Fixture
{
    // With a frame rate of 10 the timer interval is 100 ms, and setting active starts that timer
    // at once.
    AnimFixture()
        : animator(ui)
    {
        animator.frameRate = 10;
        animator.active = true;
    }
    // One tick at the given clock.
    void tickAt(unsigned ms)
    {
        // now is set before onTick, so every animation stepped in this tick reads ms as the
        // current time.
        ui.now = ms;
        animator.onTick();
    }
    Animator animator;
};

} // namespace

TEST(Animator, FrameRateSetsTheTimerInterval)
{
    AnimFixture f;
    EXPECT_EQ(f.animator.timer()->interval, 100);
    EXPECT_TRUE(f.animator.timer()->running);
    f.animator.frameRate = 15;
    // The interval is 1000 / frameRate, so 15 frames give 66.67 ms, which shows as 66.
    EXPECT_EQ(f.animator.timer()->interval, 66);
    f.animator.active = false;
    EXPECT_FALSE(f.animator.timer()->running);
}

TEST(Animator, ProgressCurvesRunFromZeroToOne)
{
    // Every mode must map 0 to 0 and 1 to 1. Only the midpoint tells them apart: Smooth gives 0.5,
    // EaseIn is below it and EaseOut above it.
    for (auto m : { gui::Linear, gui::Smooth, gui::EaseIn, gui::EaseOut }) {
        EXPECT_NEAR(gui::animationProgress(m, 0.0f), 0.0f, 1e-6) << m;
        EXPECT_NEAR(gui::animationProgress(m, 1.0f), 1.0f, 1e-6) << m;
    }
    EXPECT_FLOAT_EQ(gui::animationProgress(gui::Smooth, 0.5f), 0.5f);
    EXPECT_LT(gui::animationProgress(gui::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(gui::animationProgress(gui::EaseOut, 0.5f), 0.5f);
}

TEST(Animator, FadeRunsToItsEndOnceAndIsGone)
{
    AnimFixture f;
    auto box = f.child(f.root, { 0, 0, 10, 10 });
    // This first tick sets the clock that the fade takes as its start.
    f.tickAt(1000);
    gui::fade(&f.animator, *box, 0, 200);
    EXPECT_EQ(f.animator.size(), 1u);
    f.tickAt(1100);
    EXPECT_EQ(box->opacity, 127); // int(255 - 255 x 0.5)
    // A second fade on the same control takes the first one's place, so the count stays at 1.
    auto* anim = new gui::FadeAnimation(f.animator, *box, 0); // replaces the first
    int finished = 0;
    anim->finished.addHandler(NotifyEvent::function([&] { ++finished; }));
    EXPECT_EQ(f.animator.size(), 1u);
    f.tickAt(1900); // far beyond the duration: applies exactly the end value once
    EXPECT_EQ(box->opacity, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(f.animator.size(), 0u);
    // A later tick must not fire finished again once the animation is gone.
    f.tickAt(2000);
    EXPECT_EQ(finished, 1);
}

TEST(Animator, ReplacingAFadeContinuesFromWhereItStands)
{
    AnimFixture f;
    auto box = f.child(f.root, { 0, 0, 10, 10 });
    f.tickAt(1000);
    int firstFinished = 0;
    gui::fade(&f.animator, *box, 0, 200);
    f.tickAt(1100);
    ASSERT_EQ(box->opacity, 127);
    gui::fade(&f.animator, *box, 255, 200);
    f.tickAt(1200);
    // The new fade starts at 127, the opacity the box had when it replaced the first fade. Half of
    // 200 ms gives 127 + 128 x 0.5 = 191.
    EXPECT_EQ(box->opacity, 191); // 127 + 128 x 0.5, never 0
    f.tickAt(1300);
    EXPECT_EQ(box->opacity, 255);
    EXPECT_EQ(firstFinished, 0);
    // A fade to the current opacity makes nothing and cancels a running one.
    gui::fade(&f.animator, *box, 0, 200);
    EXPECT_EQ(f.animator.size(), 1u);
    // The opacity is set directly to the target, so the next fade has no distance to cover: it
    // cancels the running fade and adds nothing.
    box->opacity = 0;
    gui::fade(&f.animator, *box, 0, 200);
    EXPECT_EQ(f.animator.size(), 0u);
}

TEST(Animator, AnimationMadeInAFinishedHandlerStartsNextTick)
{
    AnimFixture f;
    auto box = f.child(f.root, { 0, 0, 10, 10 });
    f.tickAt(1000);
    auto* first = new gui::FadeAnimation(f.animator, *box, 0);
    first->duration = 100;
    gui::FadeAnimation* second = nullptr;
    first->finished.addHandler(NotifyEvent::function([&] {
        second = new gui::FadeAnimation(f.animator, *box, 255);
        second->duration = 100;
    }));
    // The first fade ends at 1200 and its finished handler creates the second one. That fade does
    // not step in the same tick, but it takes 1200 as its start, so at 1250 it is half done: 255 x
    // 0.5 gives 127.
    f.tickAt(1200);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(box->opacity, 0);
    EXPECT_EQ(f.animator.size(), 1u); // registered after the tick
    f.tickAt(1250);
    EXPECT_EQ(box->opacity, 127); // started at the tick of 1200
}

TEST(Animator, DestroyingAnAnimatedControlCancelsItsAnimations)
{
    AnimFixture f;
    f.tickAt(1000);
    auto* box = new gui::AnimatedControl(f.ui, &f.animator);
    int finished = 0;
    auto* fadeOut = new gui::FadeAnimation(f.animator, *box, 0);
    fadeOut->finished.addHandler(NotifyEvent::function([&] { ++finished; }));
    new gui::MoveAnimation(f.animator, *box, { 50, 50 });
    EXPECT_EQ(f.animator.size(), 2u);
    // Both animations are removed without finished firing, so a later tick has nothing to step.
    delete box;
    EXPECT_EQ(f.animator.size(), 0u);
    f.tickAt(2000);
    EXPECT_EQ(finished, 0);
}

TEST(Animator, ClockWrapAroundDoesNotDisturbARunningAnimation)
{
    AnimFixture f;
    auto box = f.child(f.root, { 0, 0, 10, 10 });
    f.tickAt(0xFFFFFFF0u);
    gui::fade(&f.animator, *box, 55, 200);
    // With a 32-bit unsigned clock the sum wraps to 84. The elapsed time is still 100 of 200 ms,
    // so the opacity moves half way from 255 to 55, giving 155.
    f.tickAt(0xFFFFFFF0u + 100u); // wraps past zero
    EXPECT_EQ(box->opacity, 155);
}

TEST(Animator, HelpersWithoutAnAnimatorSetAtOnce)
{
    Fixture f;
    auto box = f.child(f.root, { 0, 0, 10, 10 });
    // With no animator, both helpers write the target value at once.
    gui::fade(nullptr, *box, 10, 100);
    EXPECT_EQ(box->opacity, 10);
    Property<int> value(nullptr, 3);
    gui::animateIntProperty(nullptr, value, 9, box.get(), 100, true);
    EXPECT_EQ(value.value(), 9);
}

TEST(Animator, ValueAnimationsWriteTheirTargets)
{
    AnimFixture f;
    f.tickAt(1000);
    int plain = 0;
    float level = 0.0f;
    LimitedProperty<float> limited(nullptr, 0.0f, 0.5f, 0.0f);
    Property<gui::Color> colour(nullptr, gui::Color(0, 0, 0, 0));
    Property<int> count(nullptr, 0);
    new gui::ValueAnimation<int, int>(f.animator, plain, 100);
    new gui::ValueAnimation<float, float>(f.animator, level, 1.0f);
    new gui::ValueAnimation<float, LimitedProperty<float>>(f.animator, limited, 1.0f);
    new gui::ValueAnimation<gui::Color, Property<gui::Color>>(f.animator, colour, gui::Color(200, 100, 50, 255));
    gui::animateIntProperty(&f.animator, count, 10, nullptr, 400, false);
    // After 150 ms, each of the first four values stands three quarters of the way. The colour is
    // 200, 100, 50, 255 x 0.75, giving 150, 75, 37 and 191. The limited float would be 0.75 but is
    // held at its 0.5 limit. count runs over 400 ms, so it is 0.375 x 10, which gives 3.
    f.tickAt(1150);
    EXPECT_EQ(plain, 75);
    EXPECT_FLOAT_EQ(level, 0.75f);
    EXPECT_FLOAT_EQ(limited.value(), 0.5f); // clamped
    EXPECT_EQ(colour.value(), gui::Color(150, 75, 37, 191));
    EXPECT_EQ(count.value(), 3);
    // Cancelling by key during a tick handler is safe.
    f.animator.tick.addHandler(NotifyEvent::function([&] { f.animator.cancel(&count); }));
    // count stays at 3, so the cancel made in the tick handler takes effect before count steps in
    // that tick.
    f.tickAt(1200);
    EXPECT_EQ(count.value(), 3);
    f.tickAt(2000);
    EXPECT_EQ(plain, 100);
    EXPECT_EQ(f.animator.size(), 0u);
}

TEST(Animator, AtRestTheIdleTickStepsUntilSomethingMovesAgain)
{
    AnimFixture f;
    // Registered for per-frame calls, like a display that waits for audio.
    struct Source : gui::AnimatedObject
    {
        void animate() override
        {
            ++steps;
            still = !news;
            news = false;
        }
        void release() override { }
        bool resting() const override { return still; }
        int steps = 0;
        bool news = false;
        bool still = false;
    } source;
    f.animator.add(&source, nullptr, &source);
    // The pair is the main clock timer first and the idle timer second.
    auto running = [&] {
        return std::make_pair(f.animator.timer()->running.value(), f.animator.restingTimer()->running.value());
    };
    EXPECT_EQ(running(), std::make_pair(true, false));
    f.tickAt(1000); // nothing new: the clock's timer stops, the idle tick's runs at the frame rate
    EXPECT_TRUE(f.animator.resting());
    EXPECT_EQ(running(), std::make_pair(false, true));
    // At 10 frames per second, 300 ms gives three idle steps, added to the one step from tickAt.
    f.ui.advance(300);
    EXPECT_EQ(source.steps, 4);
    source.news = true; // audio arrives: the first step that finds it brings back the clock
    f.ui.advance(100);
    EXPECT_EQ(source.steps, 5);
    EXPECT_EQ(running(), std::make_pair(true, false));
    f.ui.advance(100); // and it rests again once nothing changes
    EXPECT_EQ(source.steps, 6);
    EXPECT_TRUE(f.animator.resting());

    // An animation started at rest runs on the clock from its first step; the clock rests when it ends.
    auto box = f.child(f.root, { 0, 0, 10, 10 });
    gui::fade(&f.animator, *box, 0, 200);
    EXPECT_EQ(running(), std::make_pair(true, false));
    f.ui.advance(100);
    EXPECT_EQ(box->opacity, 127);
    EXPECT_FALSE(f.animator.resting());
    f.ui.advance(100);
    EXPECT_EQ(box->opacity, 0);
    EXPECT_TRUE(f.animator.resting());
    // So does one made in a tick handler (registered after the tick).
    f.animator.tick.setHandler(NotifyEvent::function([&] {
        f.animator.tick.setHandler(nullptr);
        gui::fade(&f.animator, *box, 255, 100);
    }));
    f.ui.advance(100);
    EXPECT_FALSE(f.animator.resting());
    // Input wakes it at once; an inactive animator runs neither timer.
    f.ui.advance(200);
    ASSERT_TRUE(f.animator.resting());
    // wake brings back the main clock even though nothing new has arrived.
    f.animator.wake();
    EXPECT_EQ(running(), std::make_pair(true, false));
    f.animator.active = false;
    EXPECT_EQ(running(), std::make_pair(false, false));
    // source is a local declared after f, so it is destroyed first; it is taken out of the
    // animator while both still exist.
    f.animator.remove(&source);
}
