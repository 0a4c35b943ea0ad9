// The core's update brackets, notifications and host reports.

#include "CoreTestSupport.h"

#include "core/VeroPlugin.h"
#include "params/AbstractPluginParameter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace core;
using namespace params;

namespace {

// Each test gets a fresh plugin wired to a recording adapter and listener. Members are destroyed
// in reverse order, so the listener goes before the plugin; the destructor unregisters it first so
// the plugin holds no pointer to a destroyed listener.
struct CoreFixture : ::testing::Test
{
    VeroPlugin plugin;
    RecordingAdapter adapter;
    RecordingListener listener;

    CoreFixture()
    {
        plugin.setAdapter(&adapter);
        plugin.changes().addListener(&listener);
    }
    ~CoreFixture() override { plugin.changes().removeListener(&listener); }

    // Moves the value to whichever end of the range is farther away, so the value changes whenever
    // the span is nonzero. With a range of 0..1, a value of 0.7 gives 0.7 + 0.5 = 1.2 > 1 and so
    // moves to 0, while 0.3 gives 0.8 and moves to 1. The flags pass straight through; the tests
    // pass 1 for host-originated changes.
    void nudge(int index, int flags = 0)
    {
        AbstractPluginParameter* p = plugin.parameter(index);
        const float span = p->maximum() - p->minimum();
        const float target = p->value() + span * 0.5f > p->maximum() ? p->minimum() : p->maximum();
        p->setValue(target, flags);
    }
};

TEST_F(CoreFixture, HasTheProductsParameterSet)
{
    // Valid indices run from 0 to 84; one past the end and negative indices both give null.
    EXPECT_EQ(plugin.parameterCount(), 85);
    EXPECT_EQ(plugin.info().code, "QWvo");
    EXPECT_EQ(plugin.info().name, "Verro");
    EXPECT_EQ(plugin.presetSession().defaultPresetName(), "Default Setting");
    EXPECT_STREQ(PresetSession::fileExtension(), ".qwp");
    EXPECT_EQ(plugin.parameter(85), nullptr);
    EXPECT_EQ(plugin.parameter(-1), nullptr);
}

// Brackets nest: the inner endUpdate reports nothing, and the outer one sends a single -1 for all
// three changes instead of one call per index.
TEST_F(CoreFixture, ChangesInsideABracketAreReportedOnceWhenItCloses)
{
    plugin.changes().beginUpdate();
    plugin.changes().beginUpdate();
    nudge(0);
    nudge(1);
    nudge(2);
    plugin.changes().endUpdate();
    EXPECT_TRUE(adapter.parametersChangedCalls.empty());
    plugin.changes().endUpdate();
    EXPECT_EQ(adapter.parametersChangedCalls, std::vector<int>({ -1 }));
    EXPECT_EQ(listener.count(PluginListener::ParametersChanged), 1);
    EXPECT_EQ(listener.notifications.back(), std::make_pair(int(PluginListener::ParametersChanged), -1));
}

TEST_F(CoreFixture, ABracketThatChangedNothingLeavesNoModeBehind)
{
    // A preset load that marks every parameter but finds them all at their values changes nothing;
    // the next bracket must still report its own kind of change.
    plugin.changes().beginUpdate();
    plugin.changes().markAllChanged();
    plugin.changes().endUpdate();
    EXPECT_TRUE(adapter.parametersChangedCalls.empty());
    plugin.changes().beginUpdate();
    nudge(0);
    plugin.changes().endUpdate();
    EXPECT_EQ(adapter.parametersChangedCalls, std::vector<int>({ -1 }));
}

// Flag 1 keeps the change from going back to the adapter, but listeners still hear of it once when
// the bracket closes.
TEST_F(CoreFixture, HostOriginatedChangesInsideABracketAreNotReportedBack)
{
    plugin.changes().beginUpdate();
    nudge(3, 1);
    plugin.changes().endUpdate();
    EXPECT_TRUE(adapter.parametersChangedCalls.empty());
    EXPECT_EQ(listener.count(PluginListener::ParametersChanged), 1);
}

TEST_F(CoreFixture, ChangesOutsideABracketReportTheirIndex)
{
    const uint32_t changesBefore = plugin.changes().changeCounter();
    nudge(4);
    // Outside a bracket, only the change without flag 1 reaches the adapter, with its own index.
    // The listener and the change counter see both changes.
    nudge(5, 1);
    EXPECT_EQ(adapter.parametersChangedCalls, std::vector<int>({ 4 }));
    ASSERT_EQ(listener.count(PluginListener::ParametersChanged), 2);
    EXPECT_TRUE(plugin.presetSession().state().modified);
    EXPECT_EQ(plugin.changes().changeCounter() - changesBefore, 2u);
}

// The first bracket reports -2 because markAllChanged replaces the default -1. In the second
// bracket markSpecialChanged sets -3, and the later markAllChanged leaves it in place.
TEST_F(CoreFixture, TheExtraHooksSetThePendingMode)
{
    plugin.changes().beginUpdate();
    nudge(0);
    plugin.changes().markAllChanged();
    plugin.changes().endUpdate();
    plugin.changes().beginUpdate();
    nudge(0);
    plugin.changes().markSpecialChanged();
    plugin.changes().markAllChanged(); // only replaces the default mode
    plugin.changes().endUpdate();
    EXPECT_EQ(adapter.parametersChangedCalls, std::vector<int>({ -2, -3 }));
}

TEST_F(CoreFixture, ASettingThatChangesNothingIsSilent)
{
    AbstractPluginParameter* p = plugin.parameter(0);
    // Setting a parameter to its current value must produce no call and no notification.
    p->setValue(p->value(), 0);
    EXPECT_TRUE(adapter.parametersChangedCalls.empty());
    EXPECT_TRUE(listener.notifications.empty());
}

TEST_F(CoreFixture, GesturesGoStraightToTheAdapter)
{
    // Gestures bypass the update bracket. The adapter records the begin as 7 and the end as -1 - 7
    // = -8.
    plugin.changes().beginGesture(7);
    plugin.changes().endGesture(7);
    EXPECT_EQ(adapter.gestures, std::vector<int>({ 7, -8 }));
}

TEST_F(CoreFixture, TrackContextIsIgnoredByThisProduct)
{
    InstanceIdentity::TrackContext context;
    context.name = "Vocals";
    // The product drops the context: the stored name stays empty and no TrackContextChanged
    // notification is sent.
    plugin.identity().updateTrackContext(context);
    EXPECT_EQ(plugin.identity().trackContext().name, "");
    EXPECT_EQ(listener.count(PluginListener::TrackContextChanged), 0);
}

} // namespace
