#pragma once
// An observable number kept inside [minimum, maximum]: assigned values are clamped first, then
// stored and notified as by Property. T is int or float.

#include "support/AbstractProperty.h"
#include "support/ValueAssignable.h"
#include "support/ValueComparison.h"

namespace support {

template <class T> class LimitedProperty : public ValueAssignable<T>, public AbstractProperty
{
public:
    LimitedProperty(PropertyOwner* owner, T minimum, T maximum, T value)
        : AbstractProperty(owner)
        , maximum_(maximum)
        , minimum_(minimum)
        , value_(value)
    {
    }

    T value() const { return value_; }
    operator T() const { return value_; }
    T minimum() const { return minimum_; }
    T maximum() const { return maximum_; }

    // Changes the limits; the stored value is not re-clamped until the next assignment.
    void setRange(T minimum, T maximum)
    {
        minimum_ = minimum;
        maximum_ = maximum;
    }

    // [owner's thread] Below the minimum gives the minimum, otherwise above the maximum gives the
    // maximum; the result is stored and notified when it differs from the stored value.
    void assign(const T& value) override
    {
        T clamped = value;
        if (clamped < minimum_)
            clamped = minimum_;
        else if (clamped > maximum_)
            clamped = maximum_;
        if (valueDiffers(clamped, value_)) {
            value_ = clamped;
            notifyOwner();
        }
    }
    LimitedProperty& operator=(T value)
    {
        assign(value);
        return *this;
    }

private:
    T maximum_;
    T minimum_;
    T value_;
};

} // namespace support
