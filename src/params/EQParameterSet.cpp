/*
 * Builds one post-EQ band of six parameters and maps their values to a Filter for the processor
 * and the editor. initialise sets ranges, units, help texts and the initial Q display curve.
 * selectQCurve later swaps only the Q parameter's outer display function to suit the shape.
 * filter() always converts Q through filterQ, so the curve the text shows does not change the
 * filter's Q. The slope parameter is honoured only for cut shapes.
 */
#include "params/EQParameterSet.h"

#include "params/ParameterUnits.h"
#include "params/VeroDisplayCurves.h"
#include "params/VeroHelpTexts.h"

#include <cmath>

using wave::AnalogFilterPrototype;
using wave::EQFilter;

namespace params {

namespace {
using Shape = AnalogFilterPrototype::Shape;
using Slope = EQFilter::Slope;
} // namespace

EQParameterSet::EQParameterSet(GenericParameterResponder& plugin, std::string name)
    : PluginParameterSet(plugin, std::move(name))
    , state(*this, this->name() + " State")
    , frequency(*this, this->name() + " Frequency")
    , gain(*this, this->name() + " Gain")
    , q(*this, this->name() + " Q")
    , shape(*this, this->name() + " Shape",
          { Shape::Bell, Shape::LowShelf, Shape::LowCut, Shape::HighShelf, Shape::HighCut }, 0,
          "Bell,Low Shelf,Low Cut,High Shelf,High Cut")
    , slope(*this, this->name() + " Slope",
          { Slope::Slope6, Slope::Slope12, Slope::Slope24, Slope::Slope48, Slope::Slope96 }, 1,
          "6 dB/oct,12 dB/oct,24 db/oct,48 dB/oct,96 dB/oct")
{
}

void EQParameterSet::initialise()
{
    state.setHelpText(VeroHelpTexts::bandEnable);

    frequency.setRange(static_cast<float>(std::log2(10.0)), static_cast<float>(std::log2(30000.0)),
        static_cast<float>(std::log2(1000.0)));
    frequency.setUnit(&ExpFreqParameterUnit::instance());

    // As with frequency and q, setRange resets the stored value to its default.
    gain.setRange(-30.0f, 30.0f, 0.0f);
    gain.setUnit(&DBParameterUnit::dB());

    q.setRange(0.0f, 1.0f, 0.5f);
    // Initial display curve; selectQCurve replaces it according to the shape.
    q.setOuterFunction(VeroDisplayCurves::postEQQ());
    q.setFormat("*3f");
    q.prefix = "Q:";

    shape.setHelpText(VeroHelpTexts::bandShape);
    slope.setHelpText(VeroHelpTexts::bandSlope);
}

void EQParameterSet::selectQCurve()
{
    // All four shelf shapes share the shelf curve; every other shape, the cuts included, gets the
    // band curve.
    switch (shape.itemValue()) {
    case Shape::LowShelfFixedCorner:
    case Shape::LowShelf:
    case Shape::HighShelfFixedCorner:
    case Shape::HighShelf:
        q.setOuterFunction(VeroDisplayCurves::postEQQShelf());
        break;
    default:
        q.setOuterFunction(VeroDisplayCurves::postEQQBand());
        break;
    }
}

float EQParameterSet::filterQ(float value)
{
    // Example: value 0 gives 1/40 = 0.025, 0.5 gives 1, 1 gives 40; unlike the decay band there is
    // no clamp.
    return std::pow(40.0f, 2.0f * value - 1.0f);
}

float EQParameterSet::qValue(float q)
{
    // Inverse of filterQ: Q 40 gives 1, Q 0.025 gives 0. The 1e-6 floor keeps the log finite for a
    // Q of zero or below.
    return 0.5f * (std::log(std::max(q, 1e-6f)) / std::log(40.0f) + 1.0f);
}

EQParameterSet::Filter EQParameterSet::filter() const
{
    Filter f;
    f.inUse = state.itemValue() != ItemEnableState::Unused;
    f.enabled = state.itemValue() == ItemEnableState::Enabled;
    f.shape = shape.itemValue();
    // Cuts carry the selected slope's enumerator value as a float; other shapes ignore the Slope
    // parameter entirely.
    f.slope = AnalogFilterPrototype::isCut(f.shape) ? static_cast<float>(slope.itemValue()) : 1.0f;
    f.frequency = frequency.value();
    f.gainDb = gain.value();
    f.q = filterQ(q.value());
    return f;
}

} // namespace params
