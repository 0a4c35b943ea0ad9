#pragma once

#include "support/ValueAssignable.h"
#include "wave/FloatParameter.h"
#include "wave/Source.h"

namespace wave {

// A producer whose output is the value block of its embedded parameter, rendered with catch-up once
// per cycle. Assigning a value sets the parameter's target with the automatic ramp time.
class FloatParameterSource : public wave::Source, public support::ValueAssignable<float>
{
public:
    FloatParameterSource(wave::Environment* environment, float initialValue)
        : wave::Source(environment, false)
        , parameter_(environment, initialValue)
    {
    }
    // Copies the parameter's settings, range and target.
    FloatParameterSource(const FloatParameterSource& other)
        : wave::Source(other.environment(), false)
        , support::ValueAssignable<float>()
        , parameter_(other.parameter_)
    {
    }

    void assign(const float& value) override { parameter_.setTarget(value, -1.0f); }
    FloatParameter& parameter() { return parameter_; }
    const FloatParameter& parameter() const { return parameter_; }

    // [audio-thread]
    void produce(wave::Block*, int count, int) override { setCurrentOutput(&parameter_.renderWithCatchUp(count)); }

private:
    FloatParameter parameter_;
};

} // namespace wave
