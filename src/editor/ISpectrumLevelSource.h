#pragma once
// Levels in dB, one per display column, with the floor they never go below and the number of
// smoothing taps they were shaped with. Offered by the spectrum presenter and its plotter.

namespace editor {

class ISpectrumLevelSource
{
public:
    virtual ~ISpectrumLevelSource() = default;
    virtual int levelCount() const = 0;
    virtual float floorLevel() const = 0;
    virtual int tapCount() const = 0;
    virtual const float* levels() const = 0;
};

} // namespace editor
