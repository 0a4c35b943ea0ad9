// Undo history and A/B comparison over snapshots of the core.

#include "CoreTestSupport.h"

#include "core/VeroPlugin.h"
#include "params/AbstractPluginParameter.h"

#include <gtest/gtest.h>

using namespace core;
using namespace params;

namespace {

// The knob is the first continuous parameter whose range is not empty, so every fraction passed to
// at() gives a distinct value.
struct SnapshotFixture : ::testing::Test
{
    VeroPlugin plugin;
    RecordingAdapter adapter;
    AbstractPluginParameter* knob = nullptr;

    SnapshotFixture()
    {
        plugin.setAdapter(&adapter);
        // A continuous parameter to move around.
        for (int i = 0; i < plugin.parameterCount() && knob == nullptr; ++i)
            if (plugin.parameter(i)->isContinuous() && plugin.parameter(i)->maximum() > plugin.parameter(i)->minimum())
                knob = plugin.parameter(i);
    }

    // Maps a fraction of the range to a value: for a range of 0..2, at(0.5) gives 1.
    float at(float fraction) const { return knob->minimum() + fraction * (knob->maximum() - knob->minimum()); }
};

TEST_F(SnapshotFixture, UndoAndRedoWalkTheRecordedSteps)
{
    // Initialising leaves one snapshot, labelled "Initial state", in slot 0. Each record() then
    // adds one undoable step.
    plugin.state().undoHistory().initialise();
    EXPECT_EQ(plugin.state().undoHistory().snapshot(0).label, "Initial state");
    const float start = knob->value();

    knob->setValue(at(0.25f), 0);
    plugin.state().undoHistory().record();
    knob->setValue(at(0.75f), 0);
    plugin.state().undoHistory().record();
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), 2);

    ASSERT_TRUE(plugin.state().undoHistory().undo());
    EXPECT_FLOAT_EQ(knob->value(), at(0.25f));
    ASSERT_TRUE(plugin.state().undoHistory().undo());
    EXPECT_FLOAT_EQ(knob->value(), start);
    // The third undo fails because only the initial state remains before the position.
    EXPECT_FALSE(plugin.state().undoHistory().undo());

    ASSERT_TRUE(plugin.state().undoHistory().redo());
    ASSERT_TRUE(plugin.state().undoHistory().redo());
    EXPECT_FLOAT_EQ(knob->value(), at(0.75f));
    EXPECT_FALSE(plugin.state().undoHistory().redo());
    // Restoring tells the host once per step, after the bracket closed.
    EXPECT_FALSE(adapter.parametersChangedCalls.empty());
}

TEST_F(SnapshotFixture, RecordingAfterUndoDropsTheRedoSteps)
{
    plugin.state().undoHistory().initialise();
    knob->setValue(at(0.1f), 0);
    plugin.state().undoHistory().record();
    plugin.state().undoHistory().undo();
    knob->setValue(at(0.9f), 0);
    // Recording after an undo discards the step that could have been redone.
    plugin.state().undoHistory().record();
    EXPECT_EQ(plugin.state().undoHistory().redoCount(), 0);
    EXPECT_FALSE(plugin.state().undoHistory().redo());
}

TEST_F(SnapshotFixture, TheHundredAndFirstStepOverwritesTheOldest)
{
    plugin.state().undoHistory().initialise();
    // i % 100 turns step 100 into fraction 0 and step 101 into 0.01, so every recorded step is a
    // distinct value.
    for (int i = 1; i <= 101; ++i) {
        knob->setValue(at(float(i % 100) / 100.0f), 0);
        plugin.state().undoHistory().record();
    }
    // The history holds at most 100 steps. After 101 records the position wraps to 1, and the
    // initial-state snapshot has been overwritten.
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), 100);
    EXPECT_EQ(plugin.state().undoHistory().position(), 101 % 100);
    // Slot 1 now holds step 101, not step 1.
    EXPECT_NE(plugin.state().undoHistory().snapshot(0).label, "Initial state");
    int undone = 0;
    while (plugin.state().undoHistory().undo())
        ++undone;
    EXPECT_EQ(undone, 100);
}

TEST_F(SnapshotFixture, TogglingABTwiceReturnsAndRecordsTwoSteps)
{
    plugin.state().undoHistory().initialise();
    plugin.state().compareStates().initialise();
    const float a = knob->value();
    // Each toggle records an undo step, so two toggles leave an undo count of 2.
    plugin.state().compareStates().toggle(); // to B, which starts as a copy of A
    EXPECT_EQ(plugin.state().compareStates().current(), 1);
    // Chooses a target that is guaranteed to differ from A's value.
    knob->setValue(at(0.5f) == a ? at(0.6f) : at(0.5f), 0);
    const float b = knob->value();
    plugin.state().compareStates().toggle(); // back to A
    EXPECT_EQ(plugin.state().compareStates().current(), 0);
    EXPECT_FLOAT_EQ(knob->value(), a);
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), 2);
    plugin.state().compareStates().toggle();
    EXPECT_FLOAT_EQ(knob->value(), b);
}

TEST_F(SnapshotFixture, RestoringAnotherPresetTellsHostAndListeners)
{
    RecordingListener listener;
    plugin.changes().addListener(&listener);
    PluginSnapshot snapshot;
    plugin.state().takeSnapshot(snapshot, "x");
    snapshot.preset.name = "Large Chamber";
    snapshot.customValues["AUTHOR"] = "Drovanell";
    snapshot.extraList = { 1, 2 };
    // Restoring a snapshot with a new preset name, custom values and an extra list sends one
    // stateChanged(0) to the adapter and exactly one notification of each kind.
    plugin.state().restoreSnapshot(snapshot);
    EXPECT_EQ(plugin.presetSession().state().name, "Large Chamber");
    EXPECT_EQ(adapter.stateChangedCalls, std::vector<int>({ 0 }));
    EXPECT_EQ(listener.count(PluginListener::PresetChanged), 1);
    EXPECT_EQ(listener.count(PluginListener::ExtraListRestored), 1);
    EXPECT_EQ(listener.count(PluginListener::CustomValuesChanged), 1);
    EXPECT_EQ(plugin.state().customValues().at("AUTHOR"), "Drovanell");
    plugin.changes().removeListener(&listener);
}

} // namespace
