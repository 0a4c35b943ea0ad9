#pragma once

namespace wave {

// Read access to a delay memory. Delays are in samples, measured from the sample being produced:
// output sample i of a block of count reads the memory delay samples before input sample i of the
// last block written.
class AbstractDelay
{
public:
    // [audio-thread] count samples at one whole-sample delay.
    virtual void readWhole(int delay, float* destination, int count) = 0;
    // [audio-thread] Per-sample fractional delays, linear interpolation.
    virtual void readLinear(const float* delays, float* destination, int count) = 0;
    // [audio-thread] Per-sample fractional delays, first-order all-pass interpolation.
    virtual void readAllPass(const float* delays, float* destination, int count) = 0;
    virtual ~AbstractDelay() = default;
};

} // namespace wave
