// The core's update brackets, notifications and host reports.

#include "CoreTestSupport.h"

#include "core/VeroPlugin.h"
#include "params/AbstractPluginParameter.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct CoreFixture : ::testing::Test
{
    VeroPlugin plugin;
    RecordingAdapter adapter;
    RecordingListener listener;

    CoreFixture()
    {
        plugin.setAdapter(&adapter);
        plugin.addListener(&listener);
    }
    ~CoreFixture() override { plugin.removeListener(&listener); }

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
    EXPECT_EQ(plugin.parameterCount(), 85);
    EXPECT_EQ(plugin.info().code, "QWvo");
    EXPECT_EQ(plugin.info().name, "Verro");
    EXPECT_EQ(plugin.defaultPresetName(), "Default Setting");
    EXPECT_STREQ(GenericPlugin::presetFileExtension(), ".qwp");
    EXPECT_EQ(plugin.parameter(85), nullptr);
    EXPECT_EQ(plugin.parameter(-1), nullptr);
}

TEST_F(CoreFixture, ChangesInsideABracketAreReportedOnceWhenItCloses)
{
    plugin.beginUpdate();
    plugin.beginUpdate();
    nudge(0);
    nudge(1);
    nudge(2);
    plugin.endUpdate();
    EXPECT_TRUE(adapter.parametersChangedCalls.empty());
    plugin.endUpdate();
    EXPECT_EQ(adapter.parametersChangedCalls, std::vector<int>({ -1 }));
    EXPECT_EQ(listener.count(GenericPlugin::ParametersChanged), 1);
    EXPECT_EQ(listener.notifications.back(), std::make_pair(int(GenericPlugin::ParametersChanged), -1));
}

TEST_F(CoreFixture, ABracketThatChangedNothingLeavesNoModeBehind)
{
    // A preset load that marks every parameter but finds them all at their values changes nothing;
    // the next bracket must still report its own kind of change.
    plugin.beginUpdate();
    plugin.markAllChanged();
    plugin.endUpdate();
    EXPECT_TRUE(adapter.parametersChangedCalls.empty());
    plugin.beginUpdate();
    nudge(0);
    plugin.endUpdate();
    EXPECT_EQ(adapter.parametersChangedCalls, std::vector<int>({ -1 }));
}

TEST_F(CoreFixture, HostOriginatedChangesInsideABracketAreNotReportedBack)
{
    plugin.beginUpdate();
    nudge(3, 1);
    plugin.endUpdate();
    EXPECT_TRUE(adapter.parametersChangedCalls.empty());
    EXPECT_EQ(listener.count(GenericPlugin::ParametersChanged), 1);
}

TEST_F(CoreFixture, ChangesOutsideABracketReportTheirIndex)
{
    const uint32_t changesBefore = plugin.changeCounter();
    nudge(4);
    nudge(5, 1);
    EXPECT_EQ(adapter.parametersChangedCalls, std::vector<int>({ 4 }));
    ASSERT_EQ(listener.count(GenericPlugin::ParametersChanged), 2);
    EXPECT_TRUE(plugin.presetState().modified);
    EXPECT_EQ(plugin.changeCounter() - changesBefore, 2u);
}

TEST_F(CoreFixture, TheExtraHooksSetThePendingMode)
{
    plugin.beginUpdate();
    nudge(0);
    plugin.markAllChanged();
    plugin.endUpdate();
    plugin.beginUpdate();
    nudge(0);
    plugin.markSpecialChanged();
    plugin.markAllChanged(); // only replaces the default mode
    plugin.endUpdate();
    EXPECT_EQ(adapter.parametersChangedCalls, std::vector<int>({ -2, -3 }));
}

TEST_F(CoreFixture, ASettingThatChangesNothingIsSilent)
{
    AbstractPluginParameter* p = plugin.parameter(0);
    p->setValue(p->value(), 0);
    EXPECT_TRUE(adapter.parametersChangedCalls.empty());
    EXPECT_TRUE(listener.notifications.empty());
}

TEST_F(CoreFixture, GesturesGoStraightToTheAdapter)
{
    plugin.beginParameterGesture(7);
    plugin.endParameterGesture(7);
    EXPECT_EQ(adapter.gestures, std::vector<int>({ 7, -8 }));
}

TEST_F(CoreFixture, TrackContextIsIgnoredByThisProduct)
{
    GenericPlugin::TrackContext context;
    context.name = "Vocals";
    plugin.updateTrackContext(context);
    EXPECT_EQ(plugin.trackContext().name, "");
    EXPECT_EQ(listener.count(GenericPlugin::TrackContextChanged), 0);
}

} // namespace
