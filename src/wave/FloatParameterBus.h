#pragma once

#include "support/ValueAssignable.h"
#include "wave/FloatParameterSource.h"

namespace wave {

// The control input of a processing stage (a gain, a delay time, a frequency). By default the stage
// reads the bus's own ramped parameter; the source may be replaced by any producer (another stage's
// output), and assigning a value to the bus always sets the own parameter's target.
class FloatParameterBus : public support::ValueAssignable<float>
{
public:
    FloatParameterBus(wave::Environment* environment, float initialValue)
        : source_(environment, initialValue)
        , producer_(&source_)
    {
    }
    FloatParameterBus(wave::Environment* environment, float initialValue, float minimum, float maximum)
        : FloatParameterBus(environment, initialValue)
    {
        source_.parameter().setRange(minimum, maximum);
    }
    // Copies the own parameter; the copy reads its own source.
    FloatParameterBus(const FloatParameterBus& other)
        : support::ValueAssignable<float>()
        , source_(other.source_)
        , producer_(&source_)
    {
    }
    FloatParameterBus& operator=(const FloatParameterBus&) = delete;

    void assign(const float& value) override { source_.parameter().setTarget(value, -1.0f); }
    FloatParameterBus& operator=(float value)
    {
        assign(value);
        return *this;
    }
    void setTarget(float value, float rampMs) { source_.parameter().setTarget(value, rampMs); }
    void setRange(float minimum, float maximum) { source_.parameter().setRange(minimum, maximum); }

    // [main-thread, between cycles] A null producer restores the own parameter.
    void setSource(wave::Producer* producer) { producer_ = producer != nullptr ? producer : &source_; }
    wave::Producer* producer() const { return producer_; }
    bool usesOwnSource() const { return producer_ == &source_; }

    FloatParameter& parameter() { return source_.parameter(); }
    const FloatParameter& parameter() const { return source_.parameter(); }
    float target() const { return source_.parameter().target(); }

    // [audio-thread] The control block for this cycle.
    const wave::Block& fetch(int count) { return producer_->fetch(count); }

private:
    FloatParameterSource source_;
    wave::Producer* producer_;
};

} // namespace wave
