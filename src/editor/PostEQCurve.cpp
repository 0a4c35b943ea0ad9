/*
 * Binds one post EQ band's parameters to the curve's edit channels and draws its response by
 * asking the same filter code the audio uses for the magnitude at each frequency, then converting
 * the result to dB. magnitudesToDecibels is also used by the decay-rate curves, which pass their
 * own unit.
 */
#include "editor/PostEQCurve.h"

#include "params/EQParameterSet.h"
#include "wave/EQFilter.h"

#include <cmath>

using params::EQParameterSet;
using wave::EQFilter;

namespace editor {

namespace {
}

PostEQCurve::PostEQCurve(EQParameterSet& set, int number, gui::Color colour)
    : EQController::Curve(0, number, colour)
    , set_(set)
{
    bind(EnableChannel, &set.state);
    bind(FrequencyChannel, &set.frequency);
    bind(GainChannel, &set.gain);
    bind(QChannel, &set.q);
    bind(ShapeChannel, &set.shape);
    bind(SlopeChannel, &set.slope);
}

float PostEQCurve::slope() const
{
    return set_.filter().slope;
}

float PostEQCurve::filterQ(float v) const
{
    return EQParameterSet::filterQ(v);
}

float PostEQCurve::qValue(float q) const
{
    return EQParameterSet::qValue(q);
}

void PostEQCurve::response(const double* hz, double* out, int count, double sampleRate) const
{
    // A single snapshot of the settings, so every point of this response uses the same values.
    const EQParameterSet::Filter f = set_.filter();
    EQFilter::magnitudeResponse(f.shape, f.slope, f.frequency, f.gainDb, f.q, sampleRate, hz, out, count);
    magnitudesToDecibels(out, count);
}

void magnitudesToDecibels(double* values, int count, double unitDb)
{
    constexpr double kTinyMagnitude = 1e-9; // -180 dB: a notch or a steep cut never reaches log10(0)
    // Non-finite magnitudes read as 1 (0 dB); with unitDb = 20 log10 2, a magnitude of 4 gives
    // 12.04 / 6.02 = 2 units.
    for (int i = 0; i < count; ++i)
        values[i] = 20.0 * std::log10(std::max(std::isfinite(values[i]) ? values[i] : 1.0, kTinyMagnitude)) / unitDb;
}

} // namespace editor
