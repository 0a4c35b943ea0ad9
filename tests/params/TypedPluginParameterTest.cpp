/*
 * Exercises list parameters whose float value is an index into a range or an item table. The tests
 * cover truncation and clamping in setValue, what the owner and the listeners receive, parsing of
 * names and numbers, range helpers, EQ style codes and coalescing of change events. Parameters
 * built with a TestResponder report each accepted change to it. The responder passes the value on
 * to the parameter's listeners before recording it, so both sides can be checked after a single
 * setValue.
 */
#include "TestResponder.h"

#include "params/EQShapeParameter.h"
#include "params/EQStateParameter.h"
#include "params/FloatPluginParameter.h"
#include "params/TypedPluginParameter.h"
#include "support/EventForwarderList.h"
#include "support/ParameterChangeForwarder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace params;
using namespace support;
using namespace wave;

namespace {

TEST(TypedPluginParameter, ItemTableMapsIndexesToItems)
{
    TestResponder owner;
    // Items 7, 2, 3, 5 and 0 sit at indexes 0 to 4, so the maximum is the last index, 4, and the
    // default index 0 gives item 7.
    IndexedPluginParameter<int> p(owner, "Items", { 7, 2, 3, 5, 0 }, 0, "");
    RecordingListener<int> listener;
    p.addListener(&listener);
    EXPECT_EQ(p.itemValue(), 7);
    EXPECT_EQ(p.maximum(), 4.0f);

    // Index 3 selects item 5: the owner records the index 3.0, while the listener receives the
    // item 5.
    p.setValue(3.0f, 0);
    EXPECT_EQ(p.itemValue(), 5);
    EXPECT_EQ(p.value(), 3.0f);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].value, 3.0f);
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(listener.values[0], 5); // listeners see the item

    listener.values.clear();
    // notifyListeners also takes an index, so 4.0 reaches listeners as the item at index 4, which
    // is 0.
    p.notifyListeners(4.0f);
    EXPECT_EQ(listener.values, std::vector<int>({ 0 }));
    // indexOfItem searches the table by item value and gives -1 for 9, which is not in it.
    EXPECT_EQ(p.indexOfItem(2), 1);
    EXPECT_EQ(p.indexOfItem(9), -1);
    EXPECT_EQ(p.valueText(1.0f), "2"); // without names the text is the item
}

TEST(TypedPluginParameter, SetValueTruncatesAndClamps)
{
    TestResponder owner;
    // The range is 0 to 4 with default 0. The cases below run in order on one parameter, so
    // whether a case is reported depends on the index the previous case left.
    TypedPluginParameter<int> p(owner, "List", 0, 4, 0);
    struct Case
    {
        float value;
        int index;
        bool notified;
    };
    // 2.9 truncates to 2. 2.1 also gives 2, which is already the current index, so nothing is
    // reported. NaN leaves the 4 left by 99.0 without a report, and -0.5 gives 0. The value the
    // owner receives is the resulting index, not the raw input.
    const Case cases[] = {
        { 2.9f, 2, true },
        { 2.1f, 2, false },
        { -5.0f, 0, true },
        { 99.0f, 4, true },
        { NAN, 4, false },
        { -0.5f, 0, true },
        { 1e30f, 4, true },
        { 3.0f, 3, true },
    };
    for (const Case& c : cases) {
        const size_t before = owner.changes.size();
        p.setValue(c.value, 0);
        EXPECT_EQ(p.itemValue(), c.index) << c.value;
        EXPECT_EQ(owner.changes.size() - before, c.notified ? 1u : 0u) << c.value;
        if (c.notified) {
            EXPECT_EQ(owner.changes.back().value, static_cast<float>(c.index));
        }
    }
}

TEST(TypedPluginParameter, NamesTextsAndParsing)
{
    // This parameter has no owner. Its four names cover indexes 0 to 3, and having names makes the
    // list non-continuous.
    TypedPluginParameter<int> p("Shape", 0, 3, 0, "Bell,High Shelf,Low Cut,Notch");
    EXPECT_TRUE(p.hasValueNames());
    EXPECT_FALSE(p.isContinuous());
    EXPECT_EQ(p.valueNames().size(), 4u);
    EXPECT_EQ(p.valueText(1.0f), "High Shelf");
    // 1.7 shows the name of index 1, so the text truncates the same way setValue does.
    EXPECT_EQ(p.valueText(1.7f), "High Shelf");
    // With a limit of 4 the name "High Shelf" is shortened; with 20 characters it fits and comes
    // back whole.
    EXPECT_EQ(p.shortValueText(1.0f, 4), "HS");
    EXPECT_EQ(p.shortValueText(1.0f, 20), "High Shelf");

    struct Case
    {
        const char* text;
        bool ok;
        float index;
    };
    // Names match regardless of case and surrounding spaces. A bare number is read as an index
    // only when it lies in 0 to 3 with nothing after it. Partial names and empty text fail, and
    // every failure leaves out at its -1 sentinel.
    const Case cases[] = {
        { "Low Cut", true, 2.0f },
        { "low cut", true, 2.0f },
        { " NOTCH ", true, 3.0f },
        { "3", true, 3.0f },
        { " 1 ", true, 1.0f },
        { "4", false, 0.0f },
        { "-1", false, 0.0f },
        { "1 x", false, 0.0f },
        { "Cut", false, 0.0f },
        { "", false, 0.0f },
    };
    for (const Case& c : cases) {
        float out = -1.0f;
        EXPECT_EQ(p.parse(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.index : -1.0f) << c.text;
    }

    // With a table, a number is an item value and must be in the table.
    IndexedPluginParameter<int> table("Slope", { 0, 1, 3, 6, 8 }, 1, "");
    // "6" is the item at index 3. "2" is not an item, so that parse fails and out keeps the 3 from
    // the previous call.
    float out = -1.0f;
    EXPECT_TRUE(table.parse("6", out));
    EXPECT_EQ(out, 3.0f);
    EXPECT_FALSE(table.parse("2", out));
    EXPECT_EQ(out, 3.0f);
}

TEST(TypedPluginParameter, NamesWithAMinimumAboveZero)
{
    // The range is 2 to 4 with three names. The first name belongs to the minimum, so "Two" is
    // value 2 and parsing "Three" gives 3.
    TypedPluginParameter<int> p("Offset", 2, 4, 3, "Two,Three,Four");
    EXPECT_EQ(p.valueText(2.0f), "Two");
    EXPECT_EQ(p.valueText(4.0f), "Four");
    float out = 0.0f;
    EXPECT_TRUE(p.parse("Three", out));
    EXPECT_EQ(out, 3.0f);
    EXPECT_EQ(p.defaultValue(), 3.0f);
    EXPECT_EQ(p.value(), 3.0f);
}

TEST(TypedPluginParameter, RangeHelpersRoundToIndexes)
{
    // denormalise scales 0 to 1 onto 0 to 4 and rounds to the nearest index. Input above 1 clamps
    // to 4, NaN gives the minimum 0, and normalise(1) is 1/4.
    TypedPluginParameter<int> p("List", 0, 4, 0);
    EXPECT_EQ(p.denormalise(0.6f), 2.0f); // 2.4
    EXPECT_EQ(p.denormalise(0.63f), 3.0f); // 2.52
    EXPECT_EQ(p.denormalise(2.0f), 4.0f);
    EXPECT_EQ(p.denormalise(NAN), 0.0f);
    EXPECT_FLOAT_EQ(p.normalise(1.0f), 0.25f);
    EXPECT_TRUE(p.isContinuous()); // a list without names

    // After addSubRange(1, 2), range 1 normalises 1.0 to 0.5. The unknown range 9 makes
    // subRangeFor return -1, and normaliseInRange then falls back to the full span, giving 1/4.
    p.addSubRange(1, 2);
    EXPECT_EQ(p.subRangeFor(1), 2);
    EXPECT_EQ(p.subRangeFor(9), -1);
    EXPECT_FLOAT_EQ(p.normaliseInRange(1.0f, 1), 0.5f);
    EXPECT_FLOAT_EQ(p.normaliseInRange(1.0f, 9), 0.25f);
}

TEST(TypedPluginParameter, BoolListPassesBooleans)
{
    TestResponder owner;
    // The default index 1 maps to true, and bool lists hand their listeners booleans rather than
    // indexes.
    TypedPluginParameter<bool> lock(owner, "Lock", 0, 1, 1, "Unlocked,Locked");
    RecordingListener<bool> listener;
    lock.addListener(&listener);
    EXPECT_TRUE(lock.itemValue());
    EXPECT_EQ(lock.valueText(), "Locked");
    lock.setValue(0.0f, 0);
    EXPECT_FALSE(lock.itemValue());
    EXPECT_EQ(lock.value(), 0.0f);
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_FALSE(listener.values[0]);
}

TEST(EQParameters, StyleCodes)
{
    // Only the mapping from a state index or filter shape to its code is checked here, and the
    // codes are compared as plain numbers.
    EQStateParameter state("State");
    EXPECT_EQ(state.styleCode(), 9); // Unused by default
    state.setValue(0.0f, 0);
    EXPECT_EQ(state.styleCode(), 8);
    state.setValue(1.0f, 0);
    EXPECT_EQ(state.styleCode(), 7);

    using Shape = AnalogFilterPrototype::Shape;
    EXPECT_EQ(EQShapeParameter::styleCodeOf(Shape::HighCut), 3);
    EXPECT_EQ(EQShapeParameter::styleCodeOf(Shape::LowShelfFixedCorner), 2);
    EXPECT_EQ(EQShapeParameter::styleCodeOf(Shape::LowCut), 5);
    EXPECT_EQ(EQShapeParameter::styleCodeOf(Shape::HighShelfFixedCorner), 4);
    for (Shape other : { Shape::Bell, Shape::LowShelf, Shape::HighShelf, Shape::Notch }) {
        EXPECT_EQ(EQShapeParameter::styleCodeOf(other), 1);
    }

    // Index 2 holds HighCut, so after setValue(2) the parameter's code equals
    // styleCodeOf(HighCut).
    EQShapeParameter shape("Shape", { Shape::Bell, Shape::LowCut, Shape::HighCut }, 0, "Bell,Low Cut,High Cut");
    EXPECT_EQ(shape.styleCode(), 1);
    shape.setValue(2.0f, 0);
    EXPECT_EQ(shape.styleCode(), 3);
}

TEST(TypedPluginParameter, ChangeForwarderCoalescesWatchedParameters)
{
    TestResponder owner;
    EQShapeParameter shape(owner, "Shape", { AnalogFilterPrototype::Shape::Bell, AnalogFilterPrototype::Shape::LowCut },
        0, "Bell,Low Cut");
    FloatPluginParameter gain(owner, "Gain", -30.0f, 30.0f, 0.0f);

    EventForwarderList list;
    std::vector<void*> senders;
    // The forwarder is created through the list, and the list's hold() and release() decide when
    // its callback runs.
    auto* forwarder = list.create<ParameterChangeForwarder>(
        NotifyEvent::function([&senders](void* sender) { senders.push_back(sender); }));
    forwarder->watch(shape);
    forwarder->watch(gain);

    // A single change made outside a hold is delivered at once, with the parameter as the sender.
    shape.setValue(1.0f, 0);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(static_cast<AbstractPluginParameter*>(senders[0]), &shape);

    // While the list is held, changes to two different parameters are gathered and delivered once
    // on release, with a null sender because no single parameter caused the call.
    list.hold();
    shape.setValue(0.0f, 0);
    gain.setValue(3.0f, 0);
    list.release();
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[1], nullptr); // two parameters changed in one dispatch
}

} // namespace
