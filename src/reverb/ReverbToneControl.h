#pragma once
// The tone control of a feedback network: something that sits in front of every delay line and
// makes the decay depend on frequency. The network asks it for each line's loop gain (so the control
// can design its per-line filters at the same time) and lets it process the line inputs.

#include "wave/Component.h"

namespace rv {

class ReverbToneControl : public wave::Component
{
public:
    // The network side, as the tone control sees it.
    class ReverbNetwork
    {
    public:
        virtual ~ReverbNetwork() = default;
        virtual int lineCount() const = 0;
        // [audio-thread] Recomputes every line's loop gain (and the tone control's designs).
        virtual void recomputeLoopGains() = 0;
        virtual void attachToneControl(ReverbToneControl* control) = 0;
    };

    explicit ReverbToneControl(wave::Environment* environment)
        : wave::Component(environment)
    {
    }
    virtual ~ReverbToneControl() = default;

    // [main-thread]
    virtual void attach(ReverbNetwork* network) = 0;
    // [audio-thread] Broadband loop gain of line `line` with delay lengthMs in a network of decay
    // time decayMs; designs the line's filters as a side effect.
    virtual double computeGains(int line, double lengthMs, double decayMs) = 0;
    // [audio-thread] Filters the N line inputs in place.
    virtual void process(float* const* lines, int count) = 0;
    virtual void reset() = 0;
};

} // namespace rv
