#pragma once
// Turns one analyzer spectrum (linear magnitudes on a linear frequency grid) into levels in dB, one per
// display column on a logarithmic frequency axis, moving from frame to frame with a rise and a fall
// (hold and release), optionally averaged over all frames, and smoothed across neighbouring columns.
//
//   display index i of P:  f_i = 2^(min + i (max - min) / (P - 1)) Hz,  bin b_i = min(N f_i / rate, N/2 - 1)
//   point level:           20 log10(largest magnitude of its bins) + tilt (octaves from 1 kHz), at least floor
//   rise:                  o = 1 - e^(-0.0023 dt / tr),  tr = N rise (21.53 / rate)  (dt in ms)
//   fall:                  h = (1 - e^(-0.0023 dt / fall)) fade
//
// Bad input (NaN or infinite magnitudes) reads as silence: the levels stay finite and show the floor.
// Without new spectra for 3 hop-independent frame times (555 ms for N = 2048) the levels fall to the
// floor; once there, updates report no change, so a display without audio stands still.
//
// [UI thread] Every operation. Allocates only when the point count, the range or N change.

#include "editor/ISpectrumLevelSource.h"
#include "support/LimitedProperty.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"

#include <cstdint>
#include <vector>

namespace analysis {
class SpectrumSource;
}

namespace editor {

class SpectrumPresenter : public support::PropertyOwner, public ISpectrumLevelSource
{
public:
    static constexpr int kMaxTaps = 16;

    SpectrumPresenter();

    support::Property<int> pointCount { this, 0 };
    support::Property<float> riseTime { this, 0.025f }; // seconds
    support::Property<bool> averaging { this, false };
    support::Property<bool> enabled { this, true };
    support::Property<bool> freeze { this, false }; // fades the spectrum out
    support::LimitedProperty<float> highlightRiseDamping { this, 0.0f, 1.0f, 0.0f };
    support::Property<int> highlightPoint { this, -1 };
    support::LimitedProperty<float> highlightFallDamping { this, 0.0f, 1.0f, 0.0f };
    support::Property<float> maximumFrequency { this, 14.287712f }; // octaves above 1 Hz (20 kHz)
    support::Property<float> minimumFrequency { this, 4.321928f }; // 20 Hz
    support::Property<float> floor { this, -60.0f }; // dB
    support::Property<float> fallTime { this, 2.0f }; // seconds
    support::Property<float> sampleRate { this, 44100.0f };
    support::LimitedProperty<int> smoothingTaps { this, 1, kMaxTaps, 3 };
    support::Property<float> tilt { this, 0.0f }; // dB per octave around 1 kHz

    // Not owned; null shows the floor.
    void setSource(analysis::SpectrumSource* source);
    analysis::SpectrumSource* source() const { return source_; }

    // Refreshes the levels after `elapsedMs` milliseconds; true when any level moved.
    bool update(float elapsedMs);

    // ISpectrumLevelSource
    int levelCount() const override { return static_cast<int>(levels_.size()); }
    float floorLevel() const override { return floor.value(); }
    int tapCount() const override { return smoothingTaps.value(); }
    const float* levels() const override { return levels_.data(); }

    // The point entries (display columns that start a new bin), for tests.
    int pointEntries() const { return static_cast<int>(points_.size()); }
    bool stale() const { return stale_; }
    int averagedFrames() const { return frames_; }

    void propertyChanged(support::AbstractProperty* property) override;

private:
    struct Point
    {
        int32_t index; // display index
        int32_t bin; // last spectrum bin
        float target; // dB, or a linear sum while averaging
        float shown; // dB
    };

    void rebuildPoints(int spectrumSize);
    bool readSpectrum();
    bool applyBallistics(float elapsedMs);
    bool buildCurve();
    float tiltAt(int index) const;
    int staleLimitMs() const;

    analysis::SpectrumSource* source_ = nullptr;
    std::vector<Point> points_;
    std::vector<float> curve_; // one level per display index before smoothing
    std::vector<float> levels_;
    std::vector<float> maxima_; // the smoothing's first pass
    std::vector<float> scratch_; // magnitudes of the points while reading
    float kernel_[kMaxTaps] = {};
    uint32_t lastUpdate_ = 0;
    bool haveUpdate_ = false;
    int frames_ = 0;
    float fade_ = 0.0f;
    bool stale_ = false;
    bool dirty_ = true;
    int spectrumSize_ = 0; // N the points were built for
    double octavesPerPoint_ = 0.0;
    double kiloIndex_ = 0.0;
    float sinceFrameMs_ = 0.0f;
    float restingFloor_ = -60.0f; // the floor the points of silence rest on
};

} // namespace editor
