#pragma once
// Whole-sample delay reads that cross from the old delay to a new one over a fixed time instead of
// jumping: a change of the delay starts a linear crossfade between two read heads; requests that
// arrive while it runs wait until it has ended.

#include <algorithm>

#include "wave/Delay.h"

namespace rv {

struct HeadSwitch
{
    // Seconds of the crossfade.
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
    void request(int delay, float sampleRate)
    {
        if (firstRead) {
            currentDelay = oldDelay = delay;
            position = length = 0;
            firstRead = false;
            return;
        }
        if (delay == currentDelay || fading())
            return;
        oldDelay = currentDelay;
        currentDelay = delay;
        length = std::max(1, static_cast<int>(sampleRate * kFadeSeconds));
        position = 0;
    }

    // [audio-thread] Reads count samples at the current delay, crossfaded from the old one.
    void read(wave::Delay& delay, float* out, float* scratch, int count)
    {
        delay.readWhole(currentDelay, out, count);
        if (!fading())
            return;
        delay.readWhole(oldDelay, scratch, count);
        const float step = 1.0f / static_cast<float>(length);
        for (int i = 0; i < count; ++i) {
            const float p = position < length ? static_cast<float>(position) * step : 1.0f;
            out[i] = scratch[i] + (out[i] - scratch[i]) * p;
            ++position;
        }
        if (position > length)
            position = length;
    }

    void reset() { *this = HeadSwitch {}; }
};

} // namespace rv
