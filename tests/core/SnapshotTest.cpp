// Undo history and A/B comparison over snapshots of the core.

#include "CoreTestSupport.h"

#include "core/VeroPlugin.h"
#include "params/AbstractPluginParameter.h"

#include <gtest/gtest.h>

namespace {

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

    float at(float fraction) const { return knob->minimum() + fraction * (knob->maximum() - knob->minimum()); }
};

TEST_F(SnapshotFixture, UndoAndRedoWalkTheRecordedSteps)
{
    plugin.undoHistory().initialise();
    EXPECT_EQ(plugin.undoHistory().snapshot(0).label, "Initial state");
    const float start = knob->value();

    knob->setValue(at(0.25f), 0);
    plugin.undoHistory().record();
    knob->setValue(at(0.75f), 0);
    plugin.undoHistory().record();
    EXPECT_EQ(plugin.undoHistory().undoCount(), 2);

    ASSERT_TRUE(plugin.undoHistory().undo());
    EXPECT_FLOAT_EQ(knob->value(), at(0.25f));
    ASSERT_TRUE(plugin.undoHistory().undo());
    EXPECT_FLOAT_EQ(knob->value(), start);
    EXPECT_FALSE(plugin.undoHistory().undo());

    ASSERT_TRUE(plugin.undoHistory().redo());
    ASSERT_TRUE(plugin.undoHistory().redo());
    EXPECT_FLOAT_EQ(knob->value(), at(0.75f));
    EXPECT_FALSE(plugin.undoHistory().redo());
    // Restoring tells the host once per step, after the bracket closed.
    EXPECT_FALSE(adapter.parametersChangedCalls.empty());
}

TEST_F(SnapshotFixture, RecordingAfterUndoDropsTheRedoSteps)
{
    plugin.undoHistory().initialise();
    knob->setValue(at(0.1f), 0);
    plugin.undoHistory().record();
    plugin.undoHistory().undo();
    knob->setValue(at(0.9f), 0);
    plugin.undoHistory().record();
    EXPECT_EQ(plugin.undoHistory().redoCount(), 0);
    EXPECT_FALSE(plugin.undoHistory().redo());
}

TEST_F(SnapshotFixture, TheHundredAndFirstStepOverwritesTheOldest)
{
    plugin.undoHistory().initialise();
    for (int i = 1; i <= 101; ++i) {
        knob->setValue(at(float(i % 100) / 100.0f), 0);
        plugin.undoHistory().record();
    }
    EXPECT_EQ(plugin.undoHistory().undoCount(), 100);
    EXPECT_EQ(plugin.undoHistory().position(), 101 % 100);
    // Slot 1 now holds step 101, not step 1.
    EXPECT_NE(plugin.undoHistory().snapshot(0).label, "Initial state");
    int undone = 0;
    while (plugin.undoHistory().undo())
        ++undone;
    EXPECT_EQ(undone, 100);
}

TEST_F(SnapshotFixture, TogglingABTwiceReturnsAndRecordsTwoSteps)
{
    plugin.undoHistory().initialise();
    plugin.compareStates().initialise();
    const float a = knob->value();
    plugin.compareStates().toggle(); // to B, which starts as a copy of A
    EXPECT_EQ(plugin.compareStates().current(), 1);
    knob->setValue(at(0.5f) == a ? at(0.6f) : at(0.5f), 0);
    const float b = knob->value();
    plugin.compareStates().toggle(); // back to A
    EXPECT_EQ(plugin.compareStates().current(), 0);
    EXPECT_FLOAT_EQ(knob->value(), a);
    EXPECT_EQ(plugin.undoHistory().undoCount(), 2);
    plugin.compareStates().toggle();
    EXPECT_FLOAT_EQ(knob->value(), b);
}

TEST_F(SnapshotFixture, RestoringAnotherPresetTellsHostAndListeners)
{
    RecordingListener listener;
    plugin.addListener(&listener);
    PluginSnapshot snapshot;
    plugin.takeSnapshot(snapshot, "x");
    snapshot.preset.name = "Large Chamber";
    snapshot.customValues["AUTHOR"] = "Drovanell";
    snapshot.extraList = { 1, 2 };
    plugin.restoreSnapshot(snapshot);
    EXPECT_EQ(plugin.presetState().name, "Large Chamber");
    EXPECT_EQ(adapter.stateChangedCalls, std::vector<int>({ 0 }));
    EXPECT_EQ(listener.count(GenericPlugin::PresetChanged), 1);
    EXPECT_EQ(listener.count(GenericPlugin::ExtraListRestored), 1);
    EXPECT_EQ(listener.count(GenericPlugin::CustomValuesChanged), 1);
    EXPECT_EQ(plugin.customValues().at("AUTHOR"), "Drovanell");
    plugin.removeListener(&listener);
}

} // namespace
