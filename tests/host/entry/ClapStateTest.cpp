// State save and load of the built plug-in through the state extension, as hosts stream it.
#include "PluginInstanceFixture.h"
#include "StateStreams.h"

#include <algorithm>
#include <random>

namespace {

using plugin_file::PluginInstanceTest;

std::vector<uint8_t> saved(tinyhost::PluginInstance& plugin, std::size_t maxPerCall = SIZE_MAX)
{
    std::vector<uint8_t> data;
    EXPECT_TRUE(plugin.saveState(data, maxPerCall));
    EXPECT_FALSE(data.empty());
    return data;
}

void setValue(tinyhost::PluginInstance& plugin, clap_id id, double value)
{
    tinyhost::InputEventList in;
    in.addParamValue(0, id, value);
    tinyhost::OutputEventList out;
    ASSERT_TRUE(plugin.flush(in, out));
}

TEST_F(PluginInstanceTest, StateSavedLoadedAndSavedAgainIsIdentical)
{
    setValue(*instance, 0, 0.8);
    setValue(*instance, 6, 42.0);
    setValue(*instance, 44, 1.0); // Post EQ band 2 state
    const std::vector<uint8_t> first = saved(*instance);
    ASSERT_TRUE(instance->loadState(first));
    EXPECT_EQ(saved(*instance), first);

    // A host that writes in small pieces gets the same bytes.
    EXPECT_EQ(saved(*instance, 7), first);

    // A second instance restored from the bytes saves them back unchanged and has the values.
    tinyhost::Host otherHost;
    auto other = create(otherHost);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->loadState(first));
    EXPECT_EQ(saved(*other), first);
    EXPECT_NEAR(other->value(0).value_or(-1), 0.8, 1e-6);
    EXPECT_NEAR(other->value(6).value_or(-1), 42.0, 1e-4);
}

TEST_F(PluginInstanceTest, StateLoadsOneByteAtATime)
{
    setValue(*instance, 1, -0.5);
    const std::vector<uint8_t> state = saved(*instance);
    setValue(*instance, 1, 0.5);
    ASSERT_TRUE(instance->loadState(state, 1));
    EXPECT_NEAR(instance->value(1).value_or(-1), -0.5, 1e-6);
    EXPECT_EQ(saved(*instance), state);
}

TEST_F(PluginInstanceTest, HostHearsOfValuesAfterStateLoad)
{
    setValue(*instance, 6, 70.0);
    const std::vector<uint8_t> state = saved(*instance);
    setValue(*instance, 6, 10.0);
    const int rescans = host.paramRescans;
    const int flushes = host.flushRequests;
    ASSERT_TRUE(instance->loadState(state));
    EXPECT_TRUE(host.paramRescans > rescans || host.flushRequests > flushes);
    EXPECT_NEAR(instance->value(6).value_or(-1), 70.0, 1e-4);
}

TEST_F(PluginInstanceTest, StateLoadRefusesBadInputAndStaysUsable)
{
    setValue(*instance, 6, 64.0);
    const std::vector<uint8_t> good = saved(*instance);

    EXPECT_FALSE(instance->loadState({}));
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<uint8_t> garbage(std::size_t(random() % 4096));
        for (uint8_t& b : garbage)
            b = uint8_t(random());
        EXPECT_FALSE(instance->loadState(garbage)) << "trial " << trial;
    }
    // A truncated state is refused (values read before the cut may stay applied). The optional
    // custom-values block at the end is the exception: a state cut at or inside its tag reads as one
    // without it. No cut may crash or hang.
    const char customTag[] = { 'C', 'u', 'S', 'V' };
    const std::size_t optionalFrom
        = std::size_t(std::search(good.begin(), good.end(), customTag, customTag + 4) - good.begin());
    for (std::size_t length = 0; length < good.size(); length += std::max<std::size_t>(1, good.size() / 97)) {
        const bool loaded
            = instance->loadState(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(length)));
        if (length < optionalFrom) {
            EXPECT_FALSE(loaded) << "cut at " << length << " of " << good.size();
        }
    }
    // Flipped bytes and huge lengths inside an otherwise good state.
    for (std::size_t at = 0; at < good.size(); at += std::max<std::size_t>(1, good.size() / 61)) {
        std::vector<uint8_t> damaged = good;
        damaged[at] ^= 0xFF;
        instance->loadState(damaged);
    }

    // A stream that fails part-way fails the load.
    tinyhost::StateInputStream failing(good);
    failing.failAfter(good.size() / 2);
    const auto* state = instance->extension<clap_plugin_state>(CLAP_EXT_STATE);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->load(instance->plugin(), failing.record()));
    // A stream that refuses to take the state fails the save.
    tinyhost::StateOutputStream full;
    full.failAfter(0);
    EXPECT_FALSE(state->save(instance->plugin(), full.record()));

    ASSERT_TRUE(instance->loadState(good));
    EXPECT_EQ(saved(*instance), good);
}

} // namespace
