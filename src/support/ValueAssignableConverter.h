#pragma once
// An adapter that converts each value and passes it on to a target sink (not owned).
// The default conversion is static_cast; converters between types without a cast (or with another
// rule, such as "enabled when the state is 1") derive and override `convert`.

#include "support/ValueAssignableAdapter.h"

#include <type_traits>

namespace support {

template <class From, class To> class ValueAssignableConverter : public ValueAssignableAdapter<From>
{
public:
    explicit ValueAssignableConverter(ValueAssignable<To>* target = nullptr)
        : target_(target)
    {
    }

    ValueAssignable<To>* target() const { return target_; }
    void setTarget(ValueAssignable<To>* target) { target_ = target; }

    void assign(const From& value) override
    {
        if (target_ != nullptr)
            target_->assign(convert(value));
    }

protected:
    virtual To convert(const From& value) const
    {
        if constexpr (requires { static_cast<To>(value); })
            return static_cast<To>(value);
        else
            return To {};
    }

private:
    ValueAssignable<To>* target_;
};

} // namespace support
