#pragma once
// Turns one input into eight differently delayed sums of sparse random taps spread over up to
// 200 ms. The tap pattern comes from a 24-bit shift register seeded by the caller, so two voices
// get different but repeatable patterns.

#include <cstdint>

#include "support/LimitedProperty.h"
#include "support/PropertyOwner.h"
#include "wave/AlignedBuffer.h"
#include "wave/Consumer.h"
#include "wave/MultiProducer.h"
#include <array>

namespace rv {

class EarlyReflectionSimulator : public wave::MultiProducer, public wave::Consumer, public support::PropertyOwner
{
public:
    static constexpr int kOutputs = 8;
    static constexpr int kTapsPerOutput = 32;
    static constexpr float kMaxLengthMs = 200.0f;

    struct Tap
    {
        float time = 0.0f; // ms
        std::int32_t delay = 0; // samples
        float amplitude = 0.0f;
        float gain = 0.0f; // amplitude after length and fade
        float heard = 0.0f; // the gain in use (glides to gain after a change)
    };

    // [main-thread]
    explicit EarlyReflectionSimulator(wave::Environment* environment);

    support::LimitedProperty<float> length; // ms: taps at or beyond it are silent
    support::LimitedProperty<float> fadeStart; // 0 ... 1
    support::LimitedProperty<float> fadeFactor; // 0 ... 1

    // [main-thread] Rebuilds the tap table from a seed.
    void generateTaps(std::int32_t seed);

    const Tap& tap(int output, int index) const { return taps_[tapIndex(output, index)]; }
    // The place of an output's tap in the tap list.
    static size_t tapIndex(int output, int index)
    {
        return static_cast<size_t>(output) * kTapsPerOutput + static_cast<size_t>(index);
    }
    // Recomputes stale gains now (the audio thread does this before its first block).
    void updateGains();

    void produceAll(wave::Block** blocks, int count, int flags) override;
    void reset() override;
    void propertyChanged(support::AbstractProperty*) override { gainsValid_ = false; }

private:
    int maxDelaySamples() const;

    void resizeMemory(int maxDelay);
    void clearMemory();

    // The delay memory, written twice (at p and p + size) so that every tap reads one contiguous
    // stretch; positions never written since the last clear hold 0.
    wave::AlignedBuffer<float> memory_;
    int size_ = 0;
    int maxDelay_ = 0;
    int writePosition_ = 0;
    bool gainsValid_ = false;
    // A change of the gains glides over this many samples instead of switching taps on or off.
    int glideLeft_ = 0;
    int glideLength_ = 0;
    int highest_ = -1;
    alignas(32) std::array<Tap, kOutputs * kTapsPerOutput> taps_ {};
    std::int64_t lastEnd_ = -1;
};

} // namespace rv
