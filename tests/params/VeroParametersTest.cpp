/*
 * Checks the product's parameter table as a whole. All 85 parameters are compared row by row with
 * an expected table, and the tests also cover the product record the table fills, the index
 * helpers, preset exclusions, module names, help texts, parsing of typed texts, text round trips
 * and the display curves. Each test builds a TestPlugin, whose table makes its parameters
 * reachable by index through the TestResponder, which also records every change. Each test makes
 * fresh plug-ins, but all of them share one product record.
 */
#include "TestResponder.h"

#include "params/VeroDisplayCurves.h"
#include "params/VeroHelpTexts.h"
#include "params/VeroParameters.h"
#include "product/GenericPluginInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace params;
using namespace product;
using namespace wave;

namespace {

// The product record is filled by the table. Its version pointer belongs to the core's library, so
// the tests keep one record for the whole program instead of destroying it.
GenericPluginInfo& productRecord()
{
    // Each TestPlugin refers to this same record, so every test sees what the most recent table
    // construction wrote into it.
    static GenericPluginInfo* const info = new GenericPluginInfo;
    return *info;
}

// A plug-in with the product's parameter table, as the core and the processor hold it.
struct TestPlugin
{
    // Declaration order matters: owner and info are initialised before parameters, whose
    // constructor takes both.
    TestResponder owner;
    GenericPluginInfo& info = productRecord();
    VeroParameters parameters { owner, info };
};

// One expected parameter. It holds the index, names, range, default and whether it is a stepped
// list with names, plus value and text pairs that valueText must reproduce.
struct Row
{
    int index;
    std::string name;
    std::string module;
    float minimum;
    float maximum;
    float defaultValue;
    bool stepped;
    std::vector<std::pair<float, std::string>> texts;
};

// Frequency parameters hold log2 of the frequency in Hz, so 10 Hz to 30000 Hz is about 3.32 to
// 14.87, and the default of 1000 Hz is about 9.97.
const float kFreqMin = static_cast<float>(std::log2(10.0));
const float kFreqMax = static_cast<float>(std::log2(30000.0));
const float kFreqDefault = static_cast<float>(std::log2(1000.0));

std::vector<Row> expectedTable()
{
    // The first eight parameters take indexes 0 to 7. Decay Rate spans -1 to 1 and shows 50% to
    // 200%, so each unit doubles the percentage, while Mix is held directly in percent.
    std::vector<Row> rows = {
        { 0, "Space", "", 0, 1, 0.5f, false,
            { { 0.5f, "2.500 sec" }, { 0.0f, "200.0 ms" }, { 1.0f, "10.00 sec" }, { 0.1f, "400.0 ms" } } },
        { 1, "Decay Rate", "", -1, 1, 0, false, { { 0.0f, "100.0%" }, { -1.0f, "50.00%" }, { 1.0f, "200.0%" } } },
        { 2, "Brightness", "", 0, 1, 0.5f, false,
            { { 0.5f, "50.0%" }, { 0.0f, "0.00%" }, { 1.0f, "100%" }, { 0.05f, "5.00%" } } },
        { 3, "Character", "", 0, 1, 0.3f, false, { { 0.3f, "30.0%" } } },
        { 4, "Distance", "", 0, 1, 0.5f, false, { { 0.5f, "50.0%" } } },
        { 5, "Stereo Width", "", 0, 1.2f, 0.7f, false, { { 0.7f, "70.00%" }, { 1.2f, "120.0%" }, { 0.0f, "0.000%" } } },
        { 6, "Mix", "", 0, 100, 30, false, { { 30.0f, "30.0%" }, { 100.0f, "100%" }, { 0.0f, "0.00%" } } },
        { 7, "Lock Mix", "", 0, 1, 1, true, { { 1.0f, "Locked" }, { 0.0f, "Unlocked" } } },
    };
    // Six decay EQ bands of five parameters start at index 8, so band b (from 0) begins at 8 + 5b
    // and the last band ends at 37.
    for (int b = 0; b < 6; ++b) {
        const std::string set = "Decay EQ Band " + std::to_string(b + 1);
        const std::string module = "Decay EQ/Band " + std::to_string(b + 1);
        const int first = 8 + 5 * b;
        rows.push_back({ first, set + " State", module, 0, 2, 2, true,
            { { 2.0f, "Unused" }, { 0.0f, "Disabled" }, { 1.0f, "Enabled" } } });
        rows.push_back({ first + 1, set + " Frequency", module, kFreqMin, kFreqMax, kFreqDefault, false,
            { { kFreqDefault, "1000.0 Hz" }, { kFreqMin, "10.000 Hz" }, { kFreqMax, "30000 Hz" } } });
        // Rate spans -3 to 1 and shows 12.50% to 200%, which is 2^-3 to 2^1 times 100%.
        rows.push_back({ first + 2, set + " Rate", module, -3, 1, 0, false,
            { { 0.0f, "100.0%" }, { -3.0f, "12.50%" }, { 1.0f, "200.0%" } } });
        // Decay Q shows 1.000 at both 0.5 and 1, so the upper half of its range is flat.
        rows.push_back({ first + 3, set + " Q", module, 0, 1, 0.5f, false,
            { { 0.5f, "1.000" }, { 0.0f, "0.050" }, { 1.0f, "1.000" } } });
        rows.push_back({ first + 4, set + " Shape", module, 0, 3, 0, true,
            { { 0.0f, "Bell" }, { 1.0f, "Low Shelf" }, { 2.0f, "High Shelf" }, { 3.0f, "Notch" } } });
    }
    // Six post EQ bands of six parameters follow from index 38, so band b (from 0) begins at 38 +
    // 6b and the last slope is 38 + 30 + 5 = 73.
    for (int b = 0; b < 6; ++b) {
        const std::string set = "Post EQ Band " + std::to_string(b + 1);
        const std::string module = "Post EQ/Band " + std::to_string(b + 1);
        const int first = 38 + 6 * b;
        rows.push_back({ first, set + " State", module, 0, 2, 2, true, { { 2.0f, "Unused" }, { 1.0f, "Enabled" } } });
        rows.push_back({ first + 1, set + " Frequency", module, kFreqMin, kFreqMax, kFreqDefault, false,
            { { kFreqDefault, "1000.0 Hz" } } });
        rows.push_back({ first + 2, set + " Gain", module, -30, 30, 0, false,
            { { 0.0f, "0.00 dB" }, { -30.0f, "-30.00 dB" }, { 30.0f, "+30.00 dB" } } });
        // Post Q follows 40^(2x - 1): 0 gives 1/40 = 0.025, 0.5 gives 1 and 1 gives 40.
        rows.push_back({ first + 3, set + " Q", module, 0, 1, 0.5f, false,
            { { 0.5f, "1.000" }, { 0.0f, "0.025" }, { 1.0f, "40.00" } } });
        rows.push_back({ first + 4, set + " Shape", module, 0, 4, 0, true,
            { { 0.0f, "Bell" }, { 1.0f, "Low Shelf" }, { 2.0f, "Low Cut" }, { 3.0f, "High Shelf" },
                { 4.0f, "High Cut" } } });
        // The name at index 2 is spelled with "db"; the parse and edge case tests below expect
        // that exact spelling.
        rows.push_back({ first + 5, set + " Slope", module, 0, 4, 1, true,
            { { 0.0f, "6 dB/oct" }, { 1.0f, "12 dB/oct" }, { 2.0f, "24 db/oct" }, { 3.0f, "48 dB/oct" },
                { 4.0f, "96 dB/oct" } } });
    }
    // The remaining eleven parameters take indexes 74 to 84, for 85 in all. Level runs from -INF
    // dB at -1 through 0 dB at 0 to +36 dB at 1.
    const std::vector<Row> tail = {
        { 74, "Predelay", "", 0, 1, 0, false,
            { { 0.0f, "0.000 ms" }, { 0.5f, "50.00 ms" }, { 1.0f, "500.0 ms" }, { 0.7f, "150.0 ms" } } },
        { 75, "Predelay Offset", "", -1, 1, 0, false, { { 0.0f, "100%" }, { -1.0f, "50.0%" }, { 1.0f, "200%" } } },
        { 76, "Predelay Sync", "", 0, 4, 0, true,
            { { 0.0f, "Free" }, { 1.0f, "1/4" }, { 2.0f, "1/8" }, { 3.0f, "1/16" }, { 4.0f, "1/32" } } },
        { 77, "Input Level", "", -1, 1, 0, false,
            { { 0.0f, "0.00 dB" }, { 1.0f, "+36.00 dB" }, { -1.0f, "-INF dB" }, { -0.6f, "-21.60 dB" } } },
        { 78, "Input Pan", "", -1, 1, 0, false, { { 0.0f, "0.000" }, { -1.0f, "-1.000" }, { 0.5f, "0.500" } } },
        { 79, "Output Level", "", -1, 1, 0, false,
            { { 0.0f, "0.00 dB" }, { 1.0f, "+36.00 dB" }, { -1.0f, "-INF dB" } } },
        { 80, "Output Pan", "", -1, 1, 0, false, { { 0.0f, "0.000" } } },
        { 81, "Bypass", "", 0, 1, 0, true, { { 0.0f, "Not Bypassed" }, { 1.0f, "Bypassed" } } },
        { 82, "Analyzer Mode", "", 0, 2, 2, true, { { 0.0f, "Off" }, { 1.0f, "Pre+Post" }, { 2.0f, "Reverb+Post" } } },
        { 83, "Display Range", "", 0, 2, 1, true, { { 0.0f, "9 dB" }, { 1.0f, "18 dB" }, { 2.0f, "30 dB" } } },
        { 84, "Midi State", "", 0, 1, 0, true, { { 0.0f, "Enabled" }, { 1.0f, "Disabled" } } },
    };
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

TEST(VeroParameters, TableMatchesTheProductTable)
{
    TestPlugin plugin;
    const std::vector<Row> rows = expectedTable();
    // The expected table and the owner must both hold 85 parameters, and index 85 must be out of
    // range.
    ASSERT_EQ(rows.size(), 85u);
    ASSERT_EQ(plugin.owner.parameterCount(), 85);
    EXPECT_EQ(plugin.owner.parameter(85), nullptr);
    for (const Row& row : rows) {
        // SCOPED_TRACE adds the row's name to every failure inside this iteration.
        SCOPED_TRACE(row.name);
        AbstractPluginParameter* p = plugin.owner.parameter(row.index);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->index(), row.index);
        // For every row the plain name and the host name are the same text.
        EXPECT_EQ(p->name(), row.name);
        EXPECT_EQ(p->hostName(), row.name);
        EXPECT_EQ(p->moduleName(), row.module);
        EXPECT_FLOAT_EQ(p->minimum(), row.minimum);
        EXPECT_FLOAT_EQ(p->maximum(), row.maximum);
        EXPECT_FLOAT_EQ(p->defaultValue(), row.defaultValue);
        // A fresh table holds each parameter at its default.
        EXPECT_FLOAT_EQ(p->value(), row.defaultValue);
        EXPECT_TRUE(p->isAutomatable());
        // In each row, being a stepped list and having value names go together.
        EXPECT_EQ(p->isList(), row.stepped);
        EXPECT_EQ(p->hasValueNames(), row.stepped);
        for (const auto& [value, text] : row.texts) {
            EXPECT_EQ(p->valueText(value), text) << "value " << value;
        }
    }
}

TEST(VeroParameters, ProductRecordAndSpecialParameters)
{
    TestPlugin plugin;
    // These fields are written while the table is constructed, so they are only checked once a
    // TestPlugin exists.
    EXPECT_EQ(plugin.info.type, PluginType::Reverb);
    EXPECT_EQ(static_cast<int>(plugin.info.type), 8);
    EXPECT_EQ(plugin.info.flags, 0x1912u);
    EXPECT_EQ(plugin.info.code, "QWvo");
    EXPECT_EQ(plugin.info.name, "Verro");

    VeroParameters& t = plugin.parameters;
    // The owner's MIDI state and bypass slots point at the table's own members.
    EXPECT_EQ(plugin.owner.midiStateParameter, &t.midiState);
    EXPECT_EQ(plugin.owner.bypassParameter, &t.bypass);
    EXPECT_EQ(t.midiState.index(), 84);
    EXPECT_EQ(t.postEQ[5].slope.index(), 73);
    // The index helpers compute the same positions as the members. Post band 5 slope is 38 + 6 * 5
    // + 5 = 73, and decay band 1 Q is 8 + 5 * 1 + 3 = 16.
    EXPECT_EQ(VeroParameters::postEQIndex(5, EQParameterSet::SlopeMember), 73);
    EXPECT_EQ(VeroParameters::decayEQIndex(1, DecayEQParameterSet::QMember), 16);
    EXPECT_EQ(t.decayEQ[1].q.index(), 16);
    EXPECT_EQ(t.predelay.index(), VeroParameters::PredelayIndex);

    // Two parameters are excluded from presets. They come back in the same order both as objects
    // and as the indexes 7 and 82.
    const std::vector<AbstractPluginParameter*> excluded = t.presetExcludedParameters();
    ASSERT_EQ(excluded.size(), 2u);
    EXPECT_EQ(excluded[0]->name(), "Lock Mix");
    EXPECT_EQ(excluded[1]->name(), "Analyzer Mode");
    EXPECT_EQ(t.presetExcludedParameterIndexes(), std::vector<int>({ 7, 82 }));

    // Module names: "" and the twelve bands, as paths of family and band.
    EXPECT_EQ(plugin.owner.moduleCount(), 13);
    // Module 0 is the empty name, so module 1 is the first decay band and module 12 the last post
    // band.
    EXPECT_EQ(plugin.owner.moduleName(1), "Decay EQ/Band 1");
    EXPECT_EQ(plugin.owner.moduleName(12), "Post EQ/Band 6");

    // Calling finishParameterTable a second time must not register the parameters again.
    t.finishParameterTable();
    t.finishParameterTable();
    EXPECT_EQ(plugin.owner.parameterCount(), 85);
}

TEST(VeroParameters, HelpTexts)
{
    TestPlugin plugin;
    VeroParameters& t = plugin.parameters;
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(t.space.helpText().rfind("The Space knob, prominent", 0), 0u);
    EXPECT_NE(t.space.helpText().find("(200 ms)"), std::string::npos);
    EXPECT_NE(t.space.helpText().find(".\n\nTip: "), std::string::npos);
    EXPECT_EQ(t.inputPan.helpText(), t.inputLevel.helpText());
    EXPECT_EQ(t.outputPan.helpText(), VeroHelpTexts::output);
    EXPECT_EQ(t.postEQ[0].slope.helpText(), VeroHelpTexts::bandSlope);
    // Indexes 0 to 83 are scanned. Band parameters that are not lists may have empty help, and
    // every other parameter must have some text.
    for (int i = 0; i < 84; ++i) {
        const AbstractPluginParameter* p = plugin.owner.parameter(i);
        const bool bandValue = p->set() != nullptr && !p->isList();
        if (!bandValue) {
            EXPECT_FALSE(p->helpText().empty()) << p->name();
        }
    }
}

TEST(VeroParameters, EdgeCases)
{
    TestPlugin plugin;
    VeroParameters& t = plugin.parameters;

    float out = 0.0f;
    ASSERT_TRUE(t.space.parse("3", out)); // a bare number up to 20 is seconds
    EXPECT_NEAR(out, 0.571428f, 1e-5);
    // The parsed value shows back as 3.000 sec, so the parsing and the text curve agree.
    EXPECT_EQ(t.space.valueText(out), "3.000 sec");

    // The slope at index 2 shows "24 db/oct" and gives the processor slope 3.
    RecordingListener<EQFilter::Slope> listener;
    // Index 2 goes to the first post band's slope. The owner records that index, 38 + 5 = 43, with
    // the raw value 2.0.
    t.postEQ[0].slope.addListener(&listener);
    t.postEQ[0].slope.setValue(2.0f, 0);
    EXPECT_EQ(t.postEQ[0].slope.valueText(), "24 db/oct");
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(static_cast<int>(listener.values[0]), 3);
    EXPECT_EQ(t.postEQ[0].slope.itemValue(), EQFilter::Slope::Slope24);
    ASSERT_EQ(plugin.owner.changes.size(), 1u);
    EXPECT_EQ(plugin.owner.changes[0].index, 43);
    EXPECT_EQ(plugin.owner.changes[0].value, 2.0f);

    // Shapes pass their filter shapes; the default shape is Bell (7) at index 0.
    EXPECT_EQ(t.decayEQ[0].shape.itemValue(), AnalogFilterPrototype::Shape::Bell);
    t.decayEQ[0].shape.setValue(3.0f, 0);
    EXPECT_EQ(t.decayEQ[0].shape.itemValue(), AnalogFilterPrototype::Shape::Notch);
    t.postEQ[2].shape.setValue(4.0f, 0);
    EXPECT_EQ(t.postEQ[2].shape.itemValue(), AnalogFilterPrototype::Shape::HighCut);
    EXPECT_EQ(t.postEQ[2].shape.styleCode(), 3);
    // Changing a band's shape leaves its slope at the default index 1, which is Slope12.
    EXPECT_EQ(t.postEQ[2].slope.itemValue(), EQFilter::Slope::Slope12);

    // The defaults as items: MIDI state at index 0, analyzer at index 2, display range at index 1,
    // lock on, and the decay band state at index 2.
    EXPECT_EQ(t.midiState.itemValue(), GenericParameterOwner::MidiState::Enabled);
    EXPECT_EQ(t.analyzerMode.itemValue(), AnalyzerMode::ReverbPost);
    EXPECT_EQ(t.displayRange.itemValue(), DisplayRange::Range18dB);
    EXPECT_EQ(t.predelaySync.itemValue(), PredelaySync::Free);
    EXPECT_TRUE(t.lockMix.itemValue());
    EXPECT_EQ(t.decayEQ[0].state.itemValue(), ItemEnableState::Unused);
}

struct ParseCase
{
    int index;
    const char* text;
    bool ok;
    float expected;
};

TEST(VeroParameters, ParsingTypedTexts)
{
    TestPlugin plugin;
    // Parsing accepts units, a decimal comma and bare numbers, so for Space "2,5" is 2.5 s, which
    // is 0.5. Frequency takes a k suffix and note names, giving log2(1000) and log2(440). Percent
    // on Decay Rate gives log2 of the ratio, so 150% is about 0.585. Gain accepts a factor, so
    // "2x" is 20·log10(2) ≈ 6.0206 dB. Shape names are checked against the band's own list: decay
    // bands have no Low Cut and post bands have no Notch.
    const ParseCase cases[] = {
        { 0, "3 s", true, 0.571428f },
        { 0, "2500 ms", true, 0.5f },
        { 0, "2,5", true, 0.5f },
        { 0, "10 sec", true, 1.0f },
        { 0, "25", true, 1.0f }, // below the range, so seconds: limited to 10 s
        { 0, "soon", false, 0 },
        { 1, "150%", true, 0.5849625f },
        { 1, "50", true, -1.0f },
        { 2, "25%", true, 0.25f },
        { 5, "120%", true, 1.2f },
        { 6, "50", true, 50.0f },
        { 6, "50 %", true, 50.0f },
        { 7, "locked", true, 1.0f },
        { 7, "Unlocked", true, 0.0f },
        { 9, "1k", true, 9.9657843f },
        { 9, "A4", true, 8.78136f },
        { 9, "1000.0 Hz", true, 9.9657843f },
        { 10, "50%", true, -1.0f },
        { 11, "Q:0.05", true, 0.0f },
        { 11, "1", true, 0.5f },
        { 12, "Notch", true, 3.0f },
        { 12, "Low Cut", false, 0 },
        { 40, "2x", true, 6.0206f },
        { 40, "-6 dB", true, -6.0f },
        { 41, "Q: 40", true, 1.0f },
        { 41, "1,000", true, 0.5f },
        { 42, "High Cut", true, 4.0f },
        { 42, "Notch", false, 0 },
        { 43, "96 dB/oct", true, 4.0f },
        { 43, "24 dB/oct", true, 2.0f }, // the name is "24 db/oct"
        { 43, "6", true, 3.0f }, // item 6 (48 dB/oct) is index 3
        { 43, "2", false, 0 },
        { 74, "50", true, 0.5f },
        { 74, "150 ms", true, 0.7f },
        { 74, "1 s", true, 1.0f },
        { 76, "1/16", true, 3.0f },
        { 76, "1/2", false, 0 },
        { 77, "0 dB", true, 0.0f },
        { 77, "+36", true, 1.0f },
        { 77, "-INF", true, -1.0f },
        { 77, "-INF dB", true, -1.0f },
        { 77, "-21.6 dB", true, -0.6f },
        { 77, "1x", true, 0.0f },
        { 77, "loud", false, 0 },
        { 78, "-0.5", true, -0.5f },
        { 78, "75%", true, 0.5f },
        { 81, "bypassed", true, 1.0f },
        { 82, "pre+post", true, 1.0f },
        { 83, "30 dB", true, 2.0f },
        { 84, "Disabled", true, 1.0f },
    };
    // A failed parse must leave out at the -99 sentinel, and successes are compared within 1e-4.
    for (const ParseCase& c : cases) {
        AbstractPluginParameter* p = plugin.owner.parameter(c.index);
        float out = -99.0f;
        EXPECT_EQ(p->parse(c.text, out), c.ok) << p->name() << ": " << c.text;
        if (c.ok) {
            EXPECT_NEAR(out, c.expected, 1e-4) << p->name() << ": " << c.text;
        } else {
            EXPECT_EQ(out, -99.0f) << p->name() << ": " << c.text;
        }
    }
}

// Every value's text parses back to a value with the same text (display precision), and for
// continuous parameters close to the value itself.
TEST(VeroParameters, TextRoundTripsForEveryParameter)
{
    TestPlugin plugin;
    for (int i = 0; i < plugin.owner.parameterCount(); ++i) {
        AbstractPluginParameter* p = plugin.owner.parameter(i);
        // Each parameter is tried at its default plus evenly spread values: every index of a list,
        // or 41 points across a continuous range.
        std::vector<float> values { p->defaultValue() };
        const int steps = p->isList() ? static_cast<int>(p->maximum() - p->minimum()) : 40;
        for (int s = 0; s <= steps; ++s)
            values.push_back(p->denormalise(static_cast<float>(s) / static_cast<float>(steps)));
        for (float value : values) {
            // The text must parse, and the parsed value must show the same text again, so display
            // rounding is stable.
            const std::string text = p->valueText(value);
            float parsed = -99.0f;
            ASSERT_TRUE(p->parse(text, parsed)) << p->name() << ": \"" << text << "\"";
            EXPECT_EQ(p->valueText(parsed), text) << p->name() << " at " << value;
            // Decay EQ Q shows 1 over the upper half of its range; the rest is invertible.
            const bool flat = p->name().ends_with(" Q") && p->set() != nullptr && p->set()->name().starts_with("Decay")
                && value > 0.5f;
            // Continuous values must come back within 0.005 in normalised terms. The flat half of
            // decay Q is skipped because many values there share the text 1.000, and list values
            // must parse back exactly.
            if (!p->isList() && !flat) {
                EXPECT_NEAR(p->normalise(parsed), p->normalise(value), 0.005) << p->name() << ": \"" << text << "\"";
            }
            if (p->isList()) {
                EXPECT_EQ(parsed, value) << p->name();
            }
        }
    }
}

TEST(VeroParameters, PostEQQCurveFollowsTheShapeInTheCoreOnly)
{
    // Both plug-ins build the same table, but only the core calls selectPostEQQCurves, so only its
    // Q texts follow the shape.
    TestPlugin core;
    TestPlugin processor;
    EQParameterSet& shelf = core.parameters.postEQ[0];
    EQParameterSet& bell = core.parameters.postEQ[1];

    // Until the first shape change: 40^(2x - 1).
    EXPECT_EQ(shelf.q.valueText(1.0f), "40.00");
    EXPECT_EQ(shelf.q.valueText(0.0f), "0.025");

    // Setting the shape alone leaves the curve as it was; selectPostEQQCurves applies the choice
    // afterwards.
    shelf.shape.setValue(1.0f, 0); // Low Shelf
    core.parameters.selectPostEQQCurves();
    EXPECT_EQ(shelf.q.valueText(1.0f), "1.000"); // shelves show at most Q 1
    EXPECT_EQ(shelf.q.valueText(0.0f), "0.050");
    EXPECT_EQ(bell.q.valueText(1.0f), "20.00"); // 20^(2x - 1) for every other shape
    float out = 0.0f;
    // Bell uses 20^(2x - 1), so Q 2 gives x = 0.5 + ln 2 / (2 ln 20), and 1 / (2 ln 20) ≈ 0.1669
    // is the factor checked here.
    ASSERT_TRUE(bell.q.parse("2", out));
    EXPECT_NEAR(out, std::log(2.0) * 0.16690409 + 0.5, 1e-6);
    // The shelf curve tops out at Q 1, so a typed 4 is limited to x = 0.5.
    ASSERT_TRUE(shelf.q.parse("4", out));
    EXPECT_NEAR(out, 0.5f, 1e-6); // limited to Q 1
    EXPECT_FLOAT_EQ(shelf.q.value(), 0.5f); // values are untouched

    shelf.shape.setValue(3.0f, 0); // High Shelf
    core.parameters.selectPostEQQCurves();
    EXPECT_EQ(shelf.q.valueText(1.0f), "1.000");
    // Low Cut is not a shelf, so it goes back to the 20^(2x - 1) curve.
    shelf.shape.setValue(2.0f, 0); // Low Cut
    core.parameters.selectPostEQQCurves();
    EXPECT_EQ(shelf.q.valueText(1.0f), "20.00");

    // The processor's copy keeps the filters' curve.
    processor.parameters.postEQ[0].shape.setValue(1.0f, 0);
    EXPECT_EQ(processor.parameters.postEQ[0].q.valueText(1.0f), "40.00");
}

TEST(VeroParameters, LevelCurve)
{
    TestPlugin plugin;
    // toDisplay maps the level's -1 to 1 range to dB, and fromDisplay maps dB back.
    FloatPluginParameter& level = plugin.parameters.inputLevel;
    // Continuous at the join (y = 0.2, -21.6 dB) and monotonic over the whole range.
    EXPECT_NEAR(level.toDisplay(-0.6f), -21.6, 1e-4);
    // The float just below -0.6 must land within 1e-3 dB of -21.6, so the two pieces of the curve
    // meet there.
    EXPECT_NEAR(level.toDisplay(std::nextafter(-0.6f, -1.0f)), -21.6, 1e-3);
    double previous = -INFINITY;
    // x steps by 0.01 from -0.99 to 1.0. Each dB value must exceed the previous one, and
    // fromDisplay must recover x within 1e-5.
    for (int i = 1; i <= 200; ++i) {
        const float x = -1.0f + static_cast<float>(i) / 100.0f;
        const double dB = level.toDisplay(x);
        EXPECT_GT(dB, previous) << x;
        previous = dB;
        EXPECT_NEAR(level.fromDisplay(dB), x, 1e-5) << x;
    }
    // At -1 the level is an infinity, and fromDisplay maps minus infinity back to -1.
    EXPECT_TRUE(std::isinf(level.toDisplay(-1.0f)));
    EXPECT_FLOAT_EQ(level.fromDisplay(-INFINITY), -1.0f);
    // Level 0 is unity gain, and a gain of 0 maps to level -1.
    EXPECT_NEAR(VeroDisplayCurves::levelToGain(0.0), 1.0, 1e-6);
    EXPECT_NEAR(VeroDisplayCurves::gainToLevel(1.0), 0.0, 1e-6);
    EXPECT_NEAR(VeroDisplayCurves::gainToLevel(0.0), -1.0, 1e-12);
}

} // namespace
