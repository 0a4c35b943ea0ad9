#pragma once
// An observable value: assigning a different value stores it and tells the owner; assigning the
// current value (or a NaN to a floating-point property) does nothing.

#include "support/AbstractProperty.h"
#include "support/ValueAssignable.h"
#include "support/ValueComparison.h"

#include <utility>

namespace support {

template <class T> class Property : public ValueAssignable<T>, public AbstractProperty
{
public:
    explicit Property(PropertyOwner* owner = nullptr, T value = T {})
        : AbstractProperty(owner)
        , value_(std::move(value))
    {
    }

    const T& value() const { return value_; }
    operator const T&() const { return value_; }

    // [owner's thread] Stores and notifies when the value differs from the stored one.
    void assign(const T& value) override
    {
        if (valueDiffers(value, value_)) {
            value_ = value;
            notifyOwner();
        }
    }
    Property& operator=(const T& value)
    {
        assign(value);
        return *this;
    }

    // Stores without telling the owner (initialisation by the owner itself).
    void setQuietly(T value) { value_ = std::move(value); }

private:
    T value_;
};

} // namespace support
