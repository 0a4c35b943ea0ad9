#pragma once
// Whole-sample delay reads that cross from the old delay to a new one over 200 ms instead of jumping:
// a change of the delay starts a linear crossfade between two read heads; requests that arrive while
// it runs wait until it has ended. Every delay stage of the product with a switched head uses it
// (the delay lines, the reverb's lines, all-pass combs and cross lines).

#include <algorithm>

namespace wave {

struct HeadSwitch
{
    static constexpr float kFadeSeconds = 0.2f;

    int oldDelay = 0;
    int currentDelay = 0;
    int position = 0;
    int length = 0;
    bool firstRead = true;

    bool fading() const { return position < length; }

    // The shortest delay a read of this block may use (the smaller head while fading).
    int shortest() const { return fading() ? std::min(oldDelay, currentDelay) : currentDelay; }

    // [audio-thread] Asks for a whole-sample delay; the first request after a reset is taken at once.
    // True when a crossfade to a new delay started.
    bool request(int delay, float sampleRate)
    {
        if (firstRead) {
            currentDelay = oldDelay = delay;
            position = length = 0;
            firstRead = false;
            return false;
        }
        if (delay == currentDelay || fading())
            return false;
        oldDelay = currentDelay;
        currentDelay = delay;
        length = std::max(1, static_cast<int>(sampleRate * kFadeSeconds));
        position = 0;
        return true;
    }

    // [audio-thread] Crossfades count samples read at the old head (oldHead) into those read at the
    // current one (destination) and advances the fade. Call only while fading.
    void mix(const float* oldHead, float* destination, int count)
    {
        const float step = 1.0f / static_cast<float>(length);
        const int run = std::min(count, length - position);
        const float p0 = static_cast<float>(position) * step;
        for (int i = 0; i < run; ++i) {
            const float p = p0 + static_cast<float>(i) * step;
            destination[i] = oldHead[i] + (destination[i] - oldHead[i]) * p;
        }
        position += run;
    }

    // [audio-thread] Reads count samples from memory (anything with readWhole(delay, out, count)) at
    // the current delay, crossfaded from the old one; scratch holds count samples.
    template <typename Memory> void read(Memory& memory, float* out, float* scratch, int count)
    {
        memory.readWhole(currentDelay, out, count);
        if (!fading())
            return;
        memory.readWhole(oldDelay, scratch, count);
        mix(scratch, out, count);
    }

    void reset() { *this = HeadSwitch {}; }
};

} // namespace wave
