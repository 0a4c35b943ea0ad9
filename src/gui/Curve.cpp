#include "gui/Curve.h"

#include <algorithm>
#include <cmath>

namespace gui {

float Graph::evaluate(float x) const
{
    const int n = count_;
    if (n < 1 || values_ == nullptr)
        return 0.0f;
    const float fi = std::floor(x);
    // Guard the int conversion against NaN and far-out x; the index is clamped anyway.
    const float limited = std::clamp(std::isnan(fi) ? 0.0f : fi, -2.0e9f, 2.0e9f);
    const long long i = (long long)limited;
    const int k = int(std::clamp<long long>(offset_ + i, 0, n - 1));
    const float f = x - float(i);
    return (1.0f - f) * values_[k] + f * values_[std::min(k + 1, n - 1)];
}

ComplexGraph::ComplexGraph(int count)
{
    offset_ = 2;
    resize(count);
}

void ComplexGraph::resize(int count)
{
    storage_.assign(std::size_t(std::max(count, 0)), 0.0f);
    values_ = storage_.data();
    count_ = int(storage_.size());
}

Cubic Cubic::segment(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double d = y2 - y1;
    const double w = x2 - x1;
    double g = y1;
    double h = y2;
    auto strictlyBetween = [](double v, double a, double b) { return (v > a && v < b) || (v < a && v > b); };
    if (strictlyBetween(y1, y0, y2)) {
        const double r = (y1 - y0) * w / std::max(x1 - x0, 1.0);
        g = y1 + (2.0 / 3.0) * d * r / (d + r);
    }
    if (strictlyBetween(y2, y1, y3)) {
        const double r = (y3 - y2) * w / std::max(x3 - x2, 1.0);
        h = y2 - (2.0 / 3.0) * r * d / (r + d);
    }
    // Bezier y1, g, h, y2 over t = (x - x1) / W, expanded into powers of t, then of x.
    const double W = std::max(w, 1.0);
    const double a0 = y1;
    const double a1 = 3.0 * (g - y1);
    const double a2 = 3.0 * (y1 - 2.0 * g + h);
    const double a3 = y2 - y1 + 3.0 * (g - h);
    // p(t) = a0 + a1 t + a2 t^2 + a3 t^3 with t = (x - x1) / W = s x + o.
    const double s = 1.0 / W;
    const double o = -x1 / W;
    Cubic c;
    c.c3 = a3 * s * s * s;
    c.c2 = a2 * s * s + 3.0 * a3 * s * s * o;
    c.c1 = a1 * s + 2.0 * a2 * s * o + 3.0 * a3 * s * o * o;
    c.c0 = a0 + a1 * o + a2 * o * o + a3 * o * o * o;
    return c;
}

} // namespace gui
