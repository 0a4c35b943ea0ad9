#pragma once
// Colour stops interpolated channel by channel into a gradient.

#include "gui/Color.h"
#include "gui/SegmentInterpolator.h"

namespace gui {

class IGradient
{
public:
    virtual ~IGradient() = default;
    virtual int segmentIndex(float position) const = 0;
    virtual FloatColor colorAt(float position) const = 0;
    virtual int size() const = 0;
    virtual Color stopColor(int index) const = 0;
    virtual float stopPosition(int index) const = 0;
    // True when there are stops and the colour at the positions 0, 1, ..., size - 1 is opaque.
    virtual bool isOpaque() const = 0;
};

class Gradient : public SegmentInterpolator<Color, FloatColor>, public IGradient
{
public:
    Gradient() = default;
    Gradient(const Gradient& o)
        : SegmentInterpolator(o)
    {
    }
    Gradient& operator=(const Gradient& o)
    {
        stops_ = o.stops_;
        remembered_ = 0;
        return *this;
    }

    // Appends a stop at position 1.0.
    void addColor(const Color& color) { addStop(color, 1.0f); }
    void addColor(const Color& color, float position) { addStop(color, position); }

    int segmentIndex(float position) const override { return SegmentInterpolator::segmentIndex(position); }
    FloatColor colorAt(float position) const override;
    int size() const override { return int(stops_.size()); }
    Color stopColor(int index) const override { return stops_[std::size_t(index)].value; }
    float stopPosition(int index) const override { return stops_[std::size_t(index)].position; }
    bool isOpaque() const override;

    bool operator==(const Gradient& o) const { return stops_ == o.stops_; }
};

} // namespace gui
