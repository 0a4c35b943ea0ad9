/*
 * Tests FloatPluginParameter: clamping and change reporting to the owner and listeners, the
 * four-stage mapping between stored and display values, text output and parsing, range helpers,
 * and how PluginParameterSet places parameters under an owner. TestResponder stands in as owner
 * and records each reported change with index, value and flags, while RecordingListener records
 * values and senders.
 */
#include "TestResponder.h"

#include "params/FloatPluginParameter.h"
#include "params/ParameterUnits.h"
#include "params/PluginParameterSet.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace params;

namespace {

TEST(FloatPluginParameter, SetValueClampsAndNotifiesOnlyRealChanges)
{
    TestResponder owner;
    // first takes owner index 0, so p gets index 1.
    FloatPluginParameter first(owner, "First", 0.0f, 1.0f, 0.5f);
    FloatPluginParameter p(owner, "Level", 0.0f, 1.0f, 0.5f);
    RecordingListener<float> listener;
    p.addListener(&listener);
    ASSERT_EQ(p.index(), 1);

    // 2.0 is clamped to the maximum 1.0, and the flags argument 1 reaches the owner unchanged.
    p.setValue(2.0f, 1);
    EXPECT_EQ(p.value(), 1.0f);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].index, 1);
    EXPECT_EQ(owner.changes[0].value, 1.0f);
    EXPECT_EQ(owner.changes[0].flags, 1);
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(listener.values[0], 1.0f);
    // The sender is compared as the AbstractPluginParameter base pointer, which need not equal &p
    // cast straight to void*.
    EXPECT_EQ(listener.senders[0], static_cast<void*>(static_cast<AbstractPluginParameter*>(&p)));

    // Tiny changes and NaN are dropped without any notification; -INFINITY is clamped to the
    // minimum 0 and does count.
    p.setValue(1.00000005f, 0); // within 1.19e-7 of the stored value
    p.setValue(1.0f + 1e-8f, 0);
    p.setValue(NAN, 0);
    EXPECT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(p.value(), 1.0f);

    p.setValue(-INFINITY, 0);
    EXPECT_EQ(p.value(), 0.0f);
    EXPECT_EQ(owner.changes.size(), 2u);

    p.removeListener(&listener);
    p.setValue(0.25f, 0);
    // After removal the listener keeps only the two values it already got, 1.0 and 0.0.
    EXPECT_EQ(listener.values.size(), 2u);
}

TEST(FloatPluginParameter, DisplayMappingComposesFourStages)
{
    static const DisplayFunction square { [](double x) { return x * x; }, [](double y) { return std::sqrt(y); } };
    FloatPluginParameter p("Mapped", 0.0f, 1.0f, 0.0f);
    // With curve x², first stage 2x + 1, second stage 3x - 1 and outer exp2, 0.5 becomes 0.25,
    // 1.5, 3.5 and then 2^3.5; fromDisplay undoes the stages in reverse.
    p.setCurve(square);
    p.setFirstStage(2.0, 1.0);
    p.setSecondStage(3.0, -1.0);
    p.setOuterFunction(DisplayFunction::exp2());

    EXPECT_DOUBLE_EQ(p.toCurved(0.5f), 1.5);
    EXPECT_DOUBLE_EQ(p.toDisplay(0.5f), std::exp2(3.5));
    EXPECT_FLOAT_EQ(p.fromDisplay(std::exp2(3.5)), 0.5f);
    EXPECT_FLOAT_EQ(p.fromCurved(1.5), 0.5f);

    // A curved range keeps the first stage: curve(min) -> 10, curve(max) -> 20.
    p.setOuterFunction(DisplayFunction::identity());
    // The first stage sends curve(0) = 0 to 1 and curve(1) = 1 to 3, so the second stage becomes
    // 5x + 5 and 0.5 gives 1.5 and then 12.5.
    p.setCurvedDisplayRange(10.0, 20.0);
    EXPECT_DOUBLE_EQ(p.toDisplay(0.0f), 10.0);
    EXPECT_DOUBLE_EQ(p.toDisplay(1.0f), 20.0);
    EXPECT_DOUBLE_EQ(p.toDisplay(0.5f), 12.5);
    EXPECT_DOUBLE_EQ(p.toCurved(0.5f), 1.5);

    // A linear range replaces both stages.
    FloatPluginParameter linear("Linear", -1.0f, 1.0f, 0.0f);
    linear.setLinearDisplayRange(200.0, 10000.0);
    EXPECT_DOUBLE_EQ(linear.toDisplay(-1.0f), 200.0);
    EXPECT_DOUBLE_EQ(linear.toDisplay(0.0f), 5100.0);
    EXPECT_FLOAT_EQ(linear.fromDisplay(10000.0), 1.0f);
}

TEST(FloatPluginParameter, ValueTextAndShortText)
{
    FloatPluginParameter percent("Amount", 0.0f, 1.0f, 0.5f);
    percent.setLinearDisplayRange(0.0, 100.0);
    percent.setUnit(&PercentParameterUnit::instance());
    // 1.0 shows as "100.0%" and the current value 0.5 as "50.00%"; shortValueText cuts the text to
    // the given length, and 0 gives an empty string.
    percent.setFormat("*3f");
    EXPECT_EQ(percent.valueText(1.0f), "100.0%");
    EXPECT_EQ(percent.shortValueText(1.0f, 4), "100.");
    EXPECT_EQ(percent.shortValueText(1.0f, 40), "100.0%");
    EXPECT_EQ(percent.shortValueText(1.0f, 0), "");
    EXPECT_EQ(percent.valueText(), "50.00%");

    FloatPluginParameter plain("Plain", -1.0f, 1.0f, 0.0f);
    EXPECT_EQ(plain.valueText(0.25f), "0.250"); // "%.3f", no label
    plain.setLabel("units");
    EXPECT_EQ(plain.valueText(0.25f), "0.250 units");
    // The label follows the separator, a space unless set, and a formatter replaces only the
    // number text.
    plain.separator = "_";
    EXPECT_EQ(plain.valueText(0.25f), "0.250_units");
    plain.setFormatter([](double x) { return std::string(x > 0 ? "up" : "down"); });
    EXPECT_EQ(plain.valueText(0.25f), "up_units");
}

TEST(FloatPluginParameter, ParsingCommasPrefixesPercentagesAndLabels)
{
    FloatPluginParameter q("Q", 0.0f, 1.0f, 0.5f);
    q.prefix = "Q:";
    q.setLabel("x");
    struct Case
    {
        const char* text;
        bool ok;
        float expected;
    };
    // Accepted forms: an optional prefix, spaces, a comma as decimal point, the label in any case
    // with or without a space, percentages of the range, and numbers or infinities clamped to
    // 0..1; "info" fails although it starts like "INF".
    const Case cases[] = {
        { "0.25", true, 0.25f },
        { "0,25", true, 0.25f },
        { "  0.25", true, 0.25f },
        { "Q:0.25", true, 0.25f },
        { "Q: 0,25", true, 0.25f },
        { "  Q:  .25", true, 0.25f },
        { "0.25 x", true, 0.25f },
        { "0.25 X", true, 0.25f },
        { "0.25x", true, 0.25f },
        { "25%", true, 0.25f }, // a percentage of the range
        { "150 %", true, 1.0f }, // limited to the range
        { "3", true, 1.0f },
        { "-INF", true, 0.0f },
        { "INF", true, 1.0f },
        { "0.25 y", false, 0.0f }, // neither the label nor a unit suffix
        { "q", false, 0.0f },
        { "Q:", false, 0.0f },
        { "", false, 0.0f },
        { "info", false, 0.0f },
    };
    for (const Case& c : cases) {
        float out = -9.0f;
        EXPECT_EQ(q.parse(c.text, out), c.ok) << c.text;
        EXPECT_FLOAT_EQ(out, c.ok ? c.expected : -9.0f) << c.text;
    }
}

TEST(FloatPluginParameter, RangeHelpers)
{
    FloatPluginParameter p("Pan", -1.0f, 1.0f, 0.0f);
    // On -1..1, normalise gives (0 + 1) / 2 = 0.5 and denormalise gives -1 + 0.25 * 2 = -0.5; a
    // zero-width range normalises to 0.
    EXPECT_FLOAT_EQ(p.normalise(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(p.normaliseInRange(0.0f, 7), 0.5f);
    EXPECT_FLOAT_EQ(p.denormalise(0.25f), -0.5f);
    float out = 0.0f;
    EXPECT_TRUE(p.denormaliseTo(1.0f, out));
    EXPECT_FLOAT_EQ(out, 1.0f);
    EXPECT_EQ(p.subRangeFor(3), -1);
    EXPECT_EQ(p.styleCode(), 0);
    EXPECT_TRUE(p.isContinuous());
    EXPECT_FALSE(p.hasValueNames());
    EXPECT_EQ(p.kind(), AbstractPluginParameter::Continuous);
    EXPECT_EQ(p.index(), -1);

    FloatPluginParameter empty("Empty", 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(empty.normalise(1.0f), 0.0f);
}

TEST(FloatPluginParameter, ScaleLike)
{
    FloatPluginParameter p("Amount", 0.0f, 1.0f, 0.5f);
    // Display values are 20, 50 and 100 for 0.2, 0.5 and 1.0; in the second case 20 + (30 - 0) =
    // 50, stored as 0.5.
    p.setLinearDisplayRange(0.0, 100.0);
    // display(0.2) * display(1.0) / display(0.5) = 20 * 100 / 50 = 40
    EXPECT_FLOAT_EQ(p.scaleLike(0.2f, 0.5f, 1.0f), 0.4f);
    // display(from) = 0: the difference is added instead.
    EXPECT_FLOAT_EQ(p.scaleLike(0.2f, 0.0f, 0.3f), 0.5f);
}

TEST(PluginParameterSet, RegistersModuleNamesAndForwardsChanges)
{
    TestResponder owner;
    FloatPluginParameter top(owner, "Top");
    PluginParameterSet band(owner, "Band 1");
    FloatPluginParameter gain(band, "Band 1 Gain", -30.0f, 30.0f, 0.0f);
    FloatPluginParameter freq(band, "Band 1 Freq");

    // Parameters built on band also register with the owner, so gain and freq take owner indices 1
    // and 2 and band indices 0 and 1; indices outside the range give nullptr.
    EXPECT_EQ(owner.parameterCount(), 3);
    EXPECT_EQ(owner.parameter(1), &gain);
    EXPECT_EQ(owner.parameter(3), nullptr);
    EXPECT_EQ(owner.parameter(-1), nullptr);
    EXPECT_EQ(band.count(), 2);
    EXPECT_EQ(band.parameter(1), &freq);
    EXPECT_EQ(band.parameter(2), nullptr);
    EXPECT_EQ(gain.set(), &band);
    EXPECT_EQ(gain.owner(), &owner);
    EXPECT_EQ(top.set(), nullptr);

    // Module 0 is the unnamed group of parameters without a set, band is module 1, and an unknown
    // module index gives an empty name.
    EXPECT_EQ(owner.moduleCount(), 2);
    EXPECT_EQ(owner.moduleName(0), "");
    EXPECT_EQ(band.groupIndex(), 1);
    EXPECT_EQ(gain.moduleName(), "Band 1");
    EXPECT_EQ(gain.setName(), "Band 1");
    EXPECT_EQ(top.moduleName(), "");
    EXPECT_EQ(top.setName(), "");
    EXPECT_EQ(owner.moduleName(7), "");

    // The change is reported under gain's owner index 1, not its index 0 in band.
    gain.setValue(3.0f, 0);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].index, 1);
    EXPECT_EQ(owner.changes[0].value, 3.0f);
}

} // namespace
