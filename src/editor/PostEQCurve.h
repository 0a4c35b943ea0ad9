#pragma once
// A band of the post EQ on the display: its response is the post EQ filter's own magnitude
// (EQFilter::magnitudeResponse) for the settings the audio uses (EQParameterSet::Filter), in dB.

#include "editor/EQController.h"

namespace params {
class EQParameterSet;
}

namespace editor {

// Each magnitude in dB (20 log10), in units of `unitDb` dB; a zero or undefined magnitude reads -180 dB.
void magnitudesToDecibels(double* values, int count, double unitDb = 1.0);

class PostEQCurve : public EQController::Curve
{
public:
    PostEQCurve(params::EQParameterSet& set, int number, gui::Color colour);

    // Slope 1 (12 dB/oct) for the shapes other than the cuts, the slope item for the cuts.
    float slope() const;
    void response(const double* hz, double* out, int count, double sampleRate) const override;
    float filterQ(float v) const override;
    float qValue(float q) const override;

private:
    params::EQParameterSet& set_;
};

} // namespace editor
