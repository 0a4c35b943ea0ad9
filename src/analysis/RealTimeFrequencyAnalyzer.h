#pragma once
// Turns two audio sources (the Pre and Post taps of the plug-in) into two magnitude spectra with an
// N-point Kaiser-windowed (120 dB) real Fourier transform at 75 % overlap: a new frame every N/4 samples.
// The analysis runs on the reader's thread when a spectrum is first locked, and only on the chunks
// that arrived since the last lock. A source with two channels shows, per bin, the larger of the two.
// Samples that are no number or infinite are analysed as silence, so spectra stay finite.

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/IAudioSource.h"
#include "analysis/RealFourierTransform.h"
#include "analysis/SpectrumSource.h"
#include "support/IntervalTimer.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"

namespace analysis {

class RealTimeFrequencyAnalyzer : public support::PropertyOwner
{
public:
    static constexpr int kSources = 2;
    static constexpr int kChannels = 2;
    static constexpr double kWindowAttenuationDb = 120.0;

    class SpectrumMeasurement : public SpectrumSource
    {
    public:
        explicit SpectrumMeasurement(RealTimeFrequencyAnalyzer* owner)
            : owner_(owner)
        {
        }
        // [main-thread] Not owned; null disconnects.
        void setSource(IAudioSource* source) { source_ = source; }
        IAudioSource* source() const { return source_; }

        int lock() override { return owner_->lock(); }
        void unlock() override { owner_->unlock(); }
        // N/2 + 1 linear magnitudes for the bin frequencies k * sample rate / N.
        const float* data() const override { return spectrum_.data(); }
        int length() const override { return static_cast<int>(spectrum_.size()); }
        uint32_t updateCount() const override { return updates_; }

    private:
        friend class RealTimeFrequencyAnalyzer;
        RealTimeFrequencyAnalyzer* owner_;
        IAudioSource* source_ = nullptr;
        uint32_t updates_ = 0;
        std::vector<float> spectrum_;
    };

    // timer: the stopwatch that tells stale audio apart (the system's by default).
    explicit RealTimeFrequencyAnalyzer(std::unique_ptr<support::IntervalTimer> timer = nullptr);
    ~RealTimeFrequencyAnalyzer() override;

    // Requested transform size (default 2048); the next power of two at or above it is used.
    support::Property<int> transformSize;

    SpectrumMeasurement& measurement(int source) { return *measurements_[static_cast<size_t>(source)]; }
    int size() const { return fft_.size(); }
    const std::vector<float>& window() const { return window_; }
    // Time without analysis after which the buffered audio is dropped (555 ms for N = 2048).
    int staleMs() const;
    // [main-thread] Forgets the buffered audio (after a sample-rate change); spectra stay until new frames.
    void restart();

    void propertyChanged(support::AbstractProperty*) override { }

private:
    int lock();
    void unlock();
    void analyse();
    void rebuild();
    void analyseFrame();

    std::unique_ptr<support::IntervalTimer> timer_;
    RealFourierTransform fft_;
    std::vector<float> window_;
    float windowGain_ = 1.0f;
    // Accumulation blocks: source s, channel c at c + 2 s, N samples each.
    std::vector<std::vector<float>> blocks_;
    std::vector<float> frame_, re_, im_;
    int locks_ = 0;
    int channels_[kSources] = { 0, 0 };
    int fill_ = 0;
    bool primed_ = false;
    std::vector<std::unique_ptr<SpectrumMeasurement>> measurements_;
};

} // namespace analysis
