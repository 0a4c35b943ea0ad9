/*
 * Checks four behaviours. A Property reports to its PropertyOwner only when its stored value
 * really changes, and NaN is turned away. LimitedProperty clamps into its range before that
 * comparison. ValueAssignableConverter maps a value and assigns the result to a target. Owner
 * records every changed property in order, so each test counts notifications by the size of
 * changes.
 */
#include "support/Property.h"
#include "support/LimitedProperty.h"
#include "support/ValueAssignableConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace support;

namespace {

struct Owner : PropertyOwner
{
    std::vector<AbstractProperty*> changes;
    void propertyChanged(AbstractProperty* p) override { changes.push_back(p); }
};

TEST(Property, SameValueTwiceNotifiesOnce)
{
    Owner owner;
    Property<int> p(&owner, 0);
    p.assign(5);
    p.assign(5);
    EXPECT_EQ(p.value(), 5);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0], static_cast<AbstractProperty*>(&p));
}

TEST(Property, NaNNeverNotifiesNorReplacesTheValue)
{
    Owner owner;
    Property<float> p(&owner, 1.0f);
    p.assign(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(owner.changes.empty());
    EXPECT_EQ(p.value(), 1.0f);
    p.assign(2.0f);
    EXPECT_EQ(owner.changes.size(), 1u);
}

TEST(Property, WorksWithoutOwnerAndForStrings)
{
    Property<std::string> p;
    // With no owner, assignment just stores the value. After setOwner the repeated "a" is no
    // change, so only "b" notifies.
    p = "a";
    EXPECT_EQ(p.value(), "a");
    Owner owner;
    p.setOwner(&owner);
    p = "a";
    p = "b";
    EXPECT_EQ(owner.changes.size(), 1u);
}

TEST(LimitedProperty, ClampsToRange)
{
    struct Case
    {
        float in, stored;
        bool notifies;
    };
    // With range 0 to 1 and start 0.5, the steps go as follows. 2 stores 1 and notifies, and -1
    // stores 0 and notifies. A second 0 is no change, and 0.25 notifies. The later NaN leaves 0.25
    // in place.
    const Case cases[] = { { 2.0f, 1.0f, true }, { -1.0f, 0.0f, true }, { 0.0f, 0.0f, false }, { 0.25f, 0.25f, true } };
    Owner owner;
    LimitedProperty<float> p(&owner, 0.0f, 1.0f, 0.5f);
    for (const Case& c : cases) {
        owner.changes.clear();
        p.assign(c.in);
        EXPECT_EQ(p.value(), c.stored) << c.in;
        EXPECT_EQ(owner.changes.size(), c.notifies ? 1u : 0u) << c.in;
    }
    p.assign(std::nanf(""));
    EXPECT_EQ(p.value(), 0.25f);
}

TEST(LimitedProperty, IntClampAtMaximumNotifiesOnce)
{
    Owner owner;
    LimitedProperty<int> p(&owner, 1, 10, 1);
    p = 50;
    // 11 also clamps to 10, which equals the stored value, so there is no second notification.
    p = 11;
    EXPECT_EQ(p.value(), 10);
    EXPECT_EQ(owner.changes.size(), 1u);
}

enum class Slope
{
    dB6 = 0,
    dB12 = 1,
    dB24 = 3,
};

struct EnabledWhenOne : ValueAssignableConverter<int, bool>
{
    using ValueAssignableConverter::ValueAssignableConverter;
    bool convert(const int& state) const override { return state == 1; }
};

TEST(ValueAssignableConverter, ConvertsAndPassesOn)
{
    Owner owner;
    Property<float> target(&owner, 0.0f);
    ValueAssignableConverter<Slope, float> slope(&target);
    slope.assign(Slope::dB24);
    // Slope::dB24 has the underlying value 3, so the enum reaches the float through its number,
    // not its position in the list.
    EXPECT_EQ(target.value(), 3.0f);

    Property<bool> enabled(&owner, false);
    EnabledWhenOne adapter(&enabled);
    ValueAssignable<int>& sink = adapter;
    sink.assign(1);
    EXPECT_TRUE(enabled.value());
    sink.assign(2);
    EXPECT_FALSE(enabled.value());
    // Held through the ManagedObject base to check that the converter can be owned and deleted
    // that way.
    std::unique_ptr<ManagedObject> owned = std::make_unique<EnabledWhenOne>(nullptr);
    static_cast<EnabledWhenOne*>(owned.get())->assign(1); // no target: nothing happens
}

} // namespace
