// The 85 parameters of the built plug-in as a host sees them through the params extension.
#include "PluginInstanceFixture.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using plugin_file::PluginInstanceTest;
using tinyhost::ParameterInfo;

// One row as a host should see it: id, name, module path (empty for top-level parameters), range,
// default, and whether the parameter is stepped.
struct Expected
{
    clap_id id;
    std::string name;
    std::string module;
    double minValue, maxValue, defaultValue;
    bool stepped;
};

// The whole table: top-level parameters, then the six decay-rate EQ bands (5 each) and the six post
// EQ bands (6 each), then the rest of the top-level parameters.
std::vector<Expected> expectedTable()
{
    // Frequencies are in octaves, the log2 of Hz: 10 Hz is about 3.32, 1 kHz about 9.97 and 30 kHz
    // about 14.87.
    const double log2Of10 = std::log2(10.0), log2Of30k = std::log2(30000.0), log2Of1k = std::log2(1000.0);
    std::vector<Expected> table = {
        { 0, "Space", "", 0, 1, 0.5, false },
        { 1, "Decay Rate", "", -1, 1, 0, false },
        { 2, "Brightness", "", 0, 1, 0.5, false },
        { 3, "Character", "", 0, 1, 0.3, false },
        { 4, "Distance", "", 0, 1, 0.5, false },
        { 5, "Stereo Width", "", 0, 1.2, 0.7, false },
        { 6, "Mix", "", 0, 100, 30, false },
        { 7, "Lock Mix", "", 0, 1, 1, true },
    };
    for (int band = 1; band <= 6; ++band) {
        const std::string set = "Decay EQ Band " + std::to_string(band);
        const std::string module = "Decay EQ/Band " + std::to_string(band); // a tree in generic UIs
        // Decay EQ bands take five ids each from 8: band 1 is 8–12 and band 6 is 33–37.
        const clap_id base = clap_id(8 + 5 * (band - 1));
        table.push_back({ base + 0, set + " State", module, 0, 2, 2, true });
        table.push_back({ base + 1, set + " Frequency", module, log2Of10, log2Of30k, log2Of1k, false });
        table.push_back({ base + 2, set + " Rate", module, -3, 1, 0, false });
        table.push_back({ base + 3, set + " Q", module, 0, 1, 0.5, false });
        table.push_back({ base + 4, set + " Shape", module, 0, 3, 0, true });
    }
    for (int band = 1; band <= 6; ++band) {
        const std::string set = "Post EQ Band " + std::to_string(band);
        const std::string module = "Post EQ/Band " + std::to_string(band);
        // Post EQ bands take six ids each from 38: band 6 starts at 38 + 30 = 68 and ends at 73,
        // so the tail resumes at 74.
        const clap_id base = clap_id(38 + 6 * (band - 1));
        table.push_back({ base + 0, set + " State", module, 0, 2, 2, true });
        table.push_back({ base + 1, set + " Frequency", module, log2Of10, log2Of30k, log2Of1k, false });
        table.push_back({ base + 2, set + " Gain", module, -30, 30, 0, false });
        table.push_back({ base + 3, set + " Q", module, 0, 1, 0.5, false });
        table.push_back({ base + 4, set + " Shape", module, 0, 4, 0, true });
        table.push_back({ base + 5, set + " Slope", module, 0, 4, 1, true });
    }
    const std::vector<Expected> tail = {
        { 74, "Predelay", "", 0, 1, 0, false },
        { 75, "Predelay Offset", "", -1, 1, 0, false },
        { 76, "Predelay Sync", "", 0, 4, 0, true },
        { 77, "Input Level", "", -1, 1, 0, false },
        { 78, "Input Pan", "", -1, 1, 0, false },
        { 79, "Output Level", "", -1, 1, 0, false },
        { 80, "Output Pan", "", -1, 1, 0, false },
        { 81, "Bypass", "", 0, 1, 0, true },
        { 82, "Analyzer Mode", "", 0, 2, 2, true },
        { 83, "Display Range", "", 0, 2, 1, true },
        { 84, "Midi State", "", 0, 1, 0, true },
    };
    // 8 top-level + 30 decay EQ + 36 post EQ + 11 tail = 85 rows.
    table.insert(table.end(), tail.begin(), tail.end());
    return table;
}

TEST_F(PluginInstanceTest, ParameterTableAsTheHostSeesIt)
{
    // Rows are compared by index, so the plug-in must report the parameters in this exact order,
    // not merely the same set.
    const std::vector<ParameterInfo> parameters = instance->parameters();
    const std::vector<Expected> table = expectedTable();
    ASSERT_EQ(table.size(), 85u);
    ASSERT_EQ(parameters.size(), 85u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Expected& e = table[i];
        const ParameterInfo& p = parameters[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(p.id, e.id);
        EXPECT_EQ(p.name, e.name);
        EXPECT_EQ(p.module, e.module);
        // Ranges are 32-bit floats inside the plug-in.
        EXPECT_NEAR(p.minValue, e.minValue, 1e-5);
        EXPECT_NEAR(p.maxValue, e.maxValue, 1e-5);
        EXPECT_NEAR(p.defaultValue, e.defaultValue, 1e-5);
        // Every parameter must be automatable.
        EXPECT_TRUE(p.flags & CLAP_PARAM_IS_AUTOMATABLE);
        EXPECT_EQ((p.flags & CLAP_PARAM_IS_STEPPED) != 0, e.stepped);
        // Lists are enumerations whose item names hosts show; Bypass is the host's bypass.
        EXPECT_EQ((p.flags & CLAP_PARAM_IS_ENUM) != 0, e.stepped);
        EXPECT_EQ((p.flags & CLAP_PARAM_IS_BYPASS) != 0, e.name == "Bypass");
        // No flag beyond these four may be set.
        EXPECT_EQ(
            p.flags & ~(CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM | CLAP_PARAM_IS_BYPASS),
            0u);
        // Each current value must be readable and lie inside the declared range.
        const std::optional<double> value = instance->value(p.id);
        ASSERT_TRUE(value.has_value());
        EXPECT_GE(*value, p.minValue);
        EXPECT_LE(*value, p.maxValue);
    }
}

// As a validator checks a new instance: every parameter's value right after init is its declared
// default, so a host's "reset to default" leaves the sound of a fresh instance alone.
TEST_F(PluginInstanceTest, ANewInstanceHoldsTheDeclaredDefaults)
{
    // Unlike the 1e-5 tolerance against the table, this is exact equality: the value and the
    // default both come from the plug-in, so they must be identical.
    for (const ParameterInfo& p : instance->parameters()) {
        SCOPED_TRACE(std::to_string(p.id) + " " + p.name);
        const std::optional<double> value = instance->value(p.id);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, p.defaultValue);
    }
    // A second instance in the same process starts the same way.
    tinyhost::Host otherHost;
    // create builds a second instance with its own host, checking that the first instance's state
    // does not carry over.
    auto other = create(otherHost);
    ASSERT_NE(other, nullptr);
    for (const ParameterInfo& p : other->parameters())
        EXPECT_EQ(other->value(p.id).value_or(NAN), p.defaultValue) << p.name;
}

TEST_F(PluginInstanceTest, ValueTexts)
{
    // Ids in the cases: 9 is Decay EQ Band 1 Frequency, where log2(1000) shows as 1000.0 Hz; 43 is
    // Post EQ Band 1 Slope; 76 is Predelay Sync; 77 is Input Level, whose range ends −1 and +1
    // show as -INF dB and +36.00 dB.
    const struct
    {
        clap_id id;
        double value;
        const char* text;
    } cases[] = {
        { 0, 0.5, "2.500 sec" },
        { 0, 0.0, "200.0 ms" },
        { 1, 0.0, "100.0%" },
        { 1, -1.0, "50.00%" },
        { 77, 0.0, "0.00 dB" },
        { 77, 1.0, "+36.00 dB" },
        { 77, -1.0, "-INF dB" },
        { 43, 2.0, "24 db/oct" },
        { 7, 0.0, "Unlocked" },
        { 7, 1.0, "Locked" },
        { 76, 1.0, "1/4" },
        { 81, 1.0, "Bypassed" },
        { 9, std::log2(1000.0), "1000.0 Hz" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.value));
        // value_or("(none)") turns a refused conversion into a text that matches no case.
        EXPECT_EQ(instance->valueText(c.id, c.value).value_or("(none)"), c.text);
    }
    // A bare number not above 20 on Space is read as seconds: 3 s lies at about 0.5714.
    const std::optional<double> space = instance->textToValue(0, "3");
    ASSERT_TRUE(space.has_value());
    EXPECT_NEAR(*space, 0.5714, 1e-3);
    // Mix refuses text that is not a number instead of returning some value.
    EXPECT_FALSE(instance->textToValue(6, "not a number").has_value());
}

// Every text the plug-in shows reads back to a value that shows the same text.
TEST_F(PluginInstanceTest, ValueTextsReadBack)
{
    for (const ParameterInfo& p : instance->parameters()) {
        // Range ends and the default are always tried. Stepped parameters add every whole step,
        // and continuous ones add four interior points; for Mix (0–100) those are 13, 37, 50 and
        // 81.
        std::vector<double> values = { p.minValue, p.defaultValue, p.maxValue };
        if (p.flags & CLAP_PARAM_IS_STEPPED)
            for (double v = p.minValue; v <= p.maxValue; v += 1)
                values.push_back(v);
        else
            for (double f : { 0.13, 0.37, 0.5, 0.81 })
                values.push_back(p.minValue + f * (p.maxValue - p.minValue));
        for (double v : values) {
            SCOPED_TRACE(p.name + " at " + std::to_string(v));
            const std::optional<std::string> text = instance->valueText(p.id, v);
            ASSERT_TRUE(text.has_value());
            const std::optional<double> parsed = instance->textToValue(p.id, *text);
            ASSERT_TRUE(parsed.has_value()) << *text;
            EXPECT_GE(*parsed, p.minValue);
            EXPECT_LE(*parsed, p.maxValue);
            // The texts are compared, not the numbers, because a text rounds its value and parsing
            // it back need not give the original number.
            EXPECT_EQ(instance->valueText(p.id, *parsed).value_or("(none)"), *text);
        }
    }
}

TEST_F(PluginInstanceTest, UnknownParameterIdsAreHandledSafely)
{
    // The raw extension is used so that ids the plug-in never declared reach its own functions
    // directly.
    const auto* params = instance->extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    ASSERT_NE(params, nullptr);
    clap_param_info info {};
    // 85 is one past the last declared id.
    EXPECT_FALSE(params->get_info(instance->plugin(), 85, &info));
    double value = 0;
    char text[64];
    // Results are not checked: the loop passes as long as none of these calls crashes.
    for (clap_id id : { clap_id(85), clap_id(1000), CLAP_INVALID_ID }) {
        params->get_value(instance->plugin(), id, &value);
        params->value_to_text(instance->plugin(), id, 0.5, text, sizeof(text));
        params->text_to_value(instance->plugin(), id, "0.5", &value);
    }
    // A one-byte buffer still gets a terminated (empty) text.
    char tiny[1] = { 'x' };
    // The call may fail, but if it succeeds, the single byte must be the terminator.
    if (params->value_to_text(instance->plugin(), 0, 0.5, tiny, sizeof(tiny))) {
        EXPECT_EQ(tiny[0], '\0');
    }
}

TEST_F(PluginInstanceTest, FlushAppliesParameterValuesWithoutAudio)
{
    tinyhost::InputEventList in;
    in.addParamValue(0, 6, 55.0);
    in.addParamValue(0, 79, 0.25);
    in.addParamValue(0, 500, 1.0); // unknown id: ignored
    in.addParamValue(0, 2, std::nan("")); // not a number: ignored
    tinyhost::OutputEventList out;
    // flush applies events without activation or audio buffers.
    ASSERT_TRUE(instance->flush(in, out));
    // The tolerances allow for values stored as 32-bit floats inside the plug-in.
    EXPECT_NEAR(instance->value(6).value_or(-1), 55.0, 1e-4);
    EXPECT_NEAR(instance->value(79).value_or(-1), 0.25, 1e-6);
    const std::optional<double> brightness = instance->value(2);
    ASSERT_TRUE(brightness.has_value());
    // The NaN event must leave Brightness a real number; which value it keeps is not checked.
    EXPECT_FALSE(std::isnan(*brightness));
}

} // namespace
