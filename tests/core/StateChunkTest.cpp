// The state chunk: the "QWBS" parameter block and the extras block, written and read back.

#include "CoreTestSupport.h"

#include "core/VeroPlugin.h"
#include "params/AbstractPluginParameter.h"
#include "presets/BinaryDataReader.h"
#include "presets/BinaryDataWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace core;
using namespace params;
using namespace presets;

namespace {

// Writes the parameter block and then the extras block into one byte string. EXPECT_TRUE records a
// write failure without stopping the test.
std::string saveState(const GenericPlugin& plugin)
{
    std::ostringstream out(std::ios::binary);
    BinaryDataWriter writer(&out);
    EXPECT_TRUE(plugin.state().write(writer));
    EXPECT_TRUE(plugin.state().writeExtras(writer));
    return out.str();
}

// The && means the extras are read only when the parameter block was read successfully.
bool loadState(GenericPlugin& plugin, const std::string& chunk)
{
    std::istringstream in(chunk, std::ios::binary);
    BinaryDataReader reader(&in);
    return plugin.state().read(reader) && plugin.state().readExtras(reader);
}

// A parameter block with `count` values, each the parameter's maximum when it exists, else 0.5.
std::string parameterBlock(const GenericPlugin& plugin, int count)
{
    // Layout: a tag and version header, a 32-bit count at offset 8, and the floats from offset 12.
    // This is why the tests place the extras at 12 + 4 * 85.
    std::ostringstream out(std::ios::binary);
    BinaryDataWriter writer(&out);
    writer.writeHeader("QWBS", 1);
    writer.writeInt32(count);
    for (int i = 0; i < count; ++i)
        writer.writeFloat(i < plugin.parameterCount() ? plugin.parameter(i)->maximum() : 0.5f);
    return out.str();
}

void moveEveryParameter(GenericPlugin& plugin)
{
    for (int i = 0; i < plugin.parameterCount(); ++i) {
        AbstractPluginParameter* p = plugin.parameter(i);
        // Puts each parameter at 37 % of its range, for example 0.37 for a range of 0..1.
        p->setValue(p->minimum() + 0.37f * (p->maximum() - p->minimum()), 0);
    }
}

TEST(StateChunk, SaveLoadSaveIsByteIdentical)
{
    VeroPlugin source;
    moveEveryParameter(source);
    std::map<std::string, std::string> values { { "AUTHOR", "Drovanell" }, { "TAGS", "Hall, Long" } };
    source.state().setCustomValues(values);
    const std::string first = saveState(source);
    // The parameter block alone takes 12 + 4 * 85 = 352 bytes, before any extras.
    ASSERT_GE(first.size(), 12u + 4u * 85u);
    EXPECT_EQ(first.substr(0, 4), "QWBS");

    VeroPlugin copy;
    RecordingAdapter adapter;
    copy.setAdapter(&adapter);
    ASSERT_TRUE(loadState(copy, first));
    EXPECT_EQ(saveState(copy), first);
    for (int i = 0; i < source.parameterCount(); ++i)
        EXPECT_EQ(copy.parameter(i)->value(), source.parameter(i)->value()) << i;
    EXPECT_EQ(copy.state().customValues(), values);
    // The host hears of the new values once, with the reset mode.
    EXPECT_EQ(adapter.parametersChangedCalls, std::vector<int>({ -2 }));
}

TEST(StateChunk, ParameterCountsOtherThanOursAreTolerated)
{
    struct Case
    {
        int stored;
    };
    // The cases cover an exact count, five fewer, five more and none. Parameters missing from the
    // block return to their defaults rather than keeping their moved values, and any extra stored
    // values are ignored.
    for (Case c : { Case { 85 }, Case { 80 }, Case { 90 }, Case { 0 } }) {
        VeroPlugin plugin;
        moveEveryParameter(plugin);
        std::istringstream in(parameterBlock(plugin, c.stored), std::ios::binary);
        BinaryDataReader reader(&in);
        ASSERT_TRUE(plugin.state().read(reader)) << c.stored;
        for (int i = 0; i < plugin.parameterCount(); ++i) {
            AbstractPluginParameter* p = plugin.parameter(i);
            const float expected = i < c.stored ? p->maximum() : p->defaultValue();
            EXPECT_EQ(p->value(), expected) << "stored " << c.stored << " parameter " << i;
        }
    }
}

TEST(StateChunk, ForeignOrDamagedChunksAreRefused)
{
    VeroPlugin plugin;
    moveEveryParameter(plugin);
    const std::string good = saveState(plugin);
    const std::string before = good;

    // Wrong first tag: refused whole, nothing changes.
    std::string foreign = good;
    // Changing the first byte of the tag makes the whole chunk foreign. It is refused before any
    // parameter is touched, so saving again gives the earlier bytes.
    foreign[0] = 'X';
    VeroPlugin target;
    moveEveryParameter(target);
    EXPECT_FALSE(loadState(target, foreign));
    EXPECT_EQ(saveState(target), before);

    // Wrong plug-in code in the extras: the parameters stay applied, the load reports failure.
    std::string wrongCode = good;
    // The extras block starts right after the 352-byte parameter block, and its first four bytes
    // hold the product code.
    const size_t extras = 12 + 4 * 85;
    std::memcpy(&wrongCode[extras], "ABCD", 4);
    VeroPlugin partly;
    EXPECT_FALSE(loadState(partly, wrongCode));
    EXPECT_EQ(partly.parameter(0)->value(), plugin.parameter(0)->value());

    // Every truncation fails cleanly; a count far beyond the bytes fails without looping over it.
    for (size_t length : { size_t(0), size_t(3), size_t(8), size_t(13), extras - 1, extras + 5, good.size() - 1 }) {
        VeroPlugin victim;
        EXPECT_FALSE(loadState(victim, good.substr(0, length))) << length;
    }
    std::string huge = good;
    // The count at offset 8 is replaced by the largest 32-bit value, far more floats than the
    // chunk holds.
    const int32_t hugeCount = 0x7fffffff;
    std::memcpy(&huge[8], &hugeCount, 4);
    VeroPlugin victim;
    EXPECT_FALSE(loadState(victim, huge));
}

TEST(StateChunk, VersionOneExtrasClearTheCustomValues)
{
    VeroPlugin plugin;
    plugin.state().setCustomValues({ { "AUTHOR", "someone" } });
    RecordingListener listener;
    plugin.changes().addListener(&listener);
    std::ostringstream out(std::ios::binary);
    BinaryDataWriter writer(&out);
    // A hand-built version-1 extras block carries no custom values, so reading it empties the
    // existing map and sends one CustomValuesChanged notification.
    writer.writeHeader("QWvo", 1);
    writer.writeString("Large Chamber");
    writer.writeInt32(-1);
    writer.writeInt32(1);
    writer.writeString("Lead vocal");
    std::istringstream in(out.str(), std::ios::binary);
    BinaryDataReader reader(&in);
    EXPECT_TRUE(plugin.state().readExtras(reader));
    EXPECT_EQ(plugin.presetSession().state().name, "Large Chamber");
    EXPECT_EQ(plugin.identity().label(), "Lead vocal");
    EXPECT_TRUE(plugin.identity().trackLinked());
    EXPECT_TRUE(plugin.state().customValues().empty());
    EXPECT_EQ(listener.count(PluginListener::CustomValuesChanged), 1);
    plugin.changes().removeListener(&listener);
}

TEST(StateChunk, PerTrackIndexTravelsInTheCustomValues)
{
    VeroPlugin plugin;
    const std::string chunk = saveState(plugin);
    // The saved chunk carries _PerTrackIndex among its custom values. Loading moves it into the
    // identity, and it does not stay in the custom-value map.
    EXPECT_NE(chunk.find("_PerTrackIndex"), std::string::npos);
    VeroPlugin copy;
    ASSERT_TRUE(loadState(copy, chunk));
    EXPECT_EQ(copy.state().customValues().count("_PerTrackIndex"), 0u);
    EXPECT_EQ(copy.identity().perTrackIndex(), plugin.identity().perTrackIndex());
}

} // namespace
