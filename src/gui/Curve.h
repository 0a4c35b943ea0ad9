#pragma once
// Curves the displays hand to the canvas: polynomial segments and sampled curves behind one interface.

#include <vector>

namespace gui {

class ICurve
{
public:
    virtual ~ICurve() = default;
    virtual float evaluate(float x) const = 0;
    // True when the curve is sampled once per device pixel column: the graph renderer then evaluates it
    // at device column indices (counted from the graph frame's left edge) instead of at logical x.
    virtual bool sampledPerDevicePixel() const = 0;
};

class Curve : public ICurve
{
};

// c3 x^3 + c2 x^2 + c1 x + c0, evaluated in double.
class Cubic : public Curve
{
public:
    Cubic() = default;
    Cubic(double c0, double c1, double c2, double c3)
        : c0(c0)
        , c1(c1)
        , c2(c2)
        , c3(c3)
    {
    }

    float evaluate(float x) const override
    {
        const double t = x;
        return float(((c3 * t + c2) * t + c1) * t + c0);
    }
    bool sampledPerDevicePixel() const override { return false; }

    // The segment from P1 to P2 of the monotone cubic through P0..P3 (x increasing, in pixels): the
    // harmonic-mean slope rule, so the curve never overshoots and a peak or trough gets a flat tangent.
    static Cubic segment(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);

    double c0 = 0, c1 = 0, c2 = 0, c3 = 0;
};

// Linear interpolation over a sample array that it does not own; index k = offset + floor(x), clamped.
class Graph : public Curve
{
public:
    Graph() = default;
    Graph(const float* values, int count, int offset = 0)
        : values_(values)
        , count_(count)
        , offset_(offset)
    {
    }

    void setSamples(const float* values, int count)
    {
        values_ = values;
        count_ = count;
    }
    void setOffset(int offset) { offset_ = offset; }
    int offset() const { return offset_; }
    int count() const { return count_; }
    const float* values() const { return values_; }

    float evaluate(float x) const override;
    bool sampledPerDevicePixel() const override { return false; }

protected:
    const float* values_ = nullptr;
    int count_ = 0;
    int offset_ = 0;
};

// A graph that owns its samples, with two guard samples before and after the visible range (offset 2);
// its users size it to the pixel width plus 4.
class ComplexGraph : public Graph
{
public:
    explicit ComplexGraph(int count = 0);
    void resize(int count);
    float* data() { return storage_.data(); }
    float& operator[](int i) { return storage_[std::size_t(i)]; }
    bool sampledPerDevicePixel() const override { return true; }

private:
    std::vector<float> storage_;
};

} // namespace gui
