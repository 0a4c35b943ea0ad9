/*
 * Builds one decay-EQ band from five parameters and turns their values into a Filter. The members
 * are constructed, and so registered, in the order state, frequency, rate, q, shape, the same
 * order as the Member enum. The constructor does not configure them; initialise sets ranges and
 * display afterwards. filter() reads the current values, and filterQ and qValue convert between
 * the 0 ... 1 parameter value and the filter's Q.
 */
#include "params/DecayEQParameterSet.h"

#include "params/ParameterUnits.h"
#include "params/VeroDisplayCurves.h"
#include "params/VeroHelpTexts.h"

#include <algorithm>
#include <cmath>

using wave::AnalogFilterPrototype;

namespace params {

namespace {
using Shape = AnalogFilterPrototype::Shape;
} // namespace

DecayEQParameterSet::DecayEQParameterSet(GenericParameterResponder& plugin, std::string name)
    : PluginParameterSet(plugin, std::move(name))
    , state(*this, this->name() + " State")
    , frequency(*this, this->name() + " Frequency")
    , rate(*this, this->name() + " Rate")
    , q(*this, this->name() + " Q")
    , shape(*this, this->name() + " Shape", { Shape::Bell, Shape::LowShelf, Shape::HighShelf, Shape::Notch }, 0,
          "Bell,Low Shelf,High Shelf,Notch")
{
}

void DecayEQParameterSet::initialise()
{
    state.setHelpText(VeroHelpTexts::bandEnable);

    // Held as log2 of the frequency: 10 Hz ... 30 kHz, 1 kHz by default.
    frequency.setRange(static_cast<float>(std::log2(10.0)), static_cast<float>(std::log2(30000.0)),
        static_cast<float>(std::log2(1000.0)));
    frequency.setUnit(&ExpFreqParameterUnit::instance());

    // setRange also stores the default as the current value, so calling initialise later discards
    // any value already set.
    rate.setRange(-3.0f, 1.0f, 0.0f);
    rate.setUnit(&PercentParameterUnit::instance());
    // Only the displayed text is shaped by the outer curve; filter() uses the raw value.
    rate.setOuterFunction(VeroDisplayCurves::rate());
    rate.setFormat("*3f");

    q.setRange(0.0f, 1.0f, 0.5f);
    q.setOuterFunction(VeroDisplayCurves::decayEQQ());
    q.setFormat("*3f");
    q.prefix = "Q:";

    shape.setHelpText(VeroHelpTexts::bandShape);
}

DecayEQParameterSet::Filter DecayEQParameterSet::filter() const
{
    Filter f;
    // Unused marks a free slot; Disabled is in use but switched off.
    f.inUse = state.itemValue() != ItemEnableState::Unused;
    f.enabled = state.itemValue() == ItemEnableState::Enabled;
    f.shape = shape.itemValue();
    f.frequency = frequency.value();
    // Example: rate -1 gives ratio 0.5, rate 0 gives 1, rate 1 gives 2.
    f.ratio = std::exp2(rate.value());
    f.q = filterQ(q.value());
    return f;
}

float DecayEQParameterSet::filterQ(float value)
{
    // Example: value 0 gives 20^-1 = 0.05, 0.5 gives 1, 1 gives 20; for values in 0 ... 1 the
    // clamp bounds equal the curve's own ends.
    return std::clamp(std::pow(20.0f, 2.0f * value - 1.0f), 0.05f, 20.0f);
}

float DecayEQParameterSet::qValue(float q)
{
    // Inverse of filterQ: Q 1 gives 0.5, Q 20 gives 1. Q is floored at 1e-6 so the log never sees
    // zero or a negative value; Qs outside 0.05 ... 20 give values outside 0 ... 1.
    return 0.5f * (std::log(std::max(q, 1e-6f)) / std::log(20.0f) + 1.0f);
}

} // namespace params
