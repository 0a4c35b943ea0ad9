/*
 * Interpolates colours between the two stops around a position, and judges opacity by sampling the
 * integer positions 0 to size - 1.
 */
#include "gui/Gradient.h"

namespace gui {

FloatColor Gradient::colorAt(float position) const
{
    const int i = segmentIndex(position);
    const int n = size();
    // Index 0 clamps to the first stop and an index of size or more clamps to the last; between
    // stops, positions 0 and 1 with 0.25 give t 0.25.
    if (i < 0)
        return {};
    if (i == 0)
        return FloatColor(stops_.front().value);
    if (i >= n)
        return FloatColor(stops_.back().value);
    const Stop& a = stops_[std::size_t(i - 1)];
    const Stop& b = stops_[std::size_t(i)];
    const float span = b.position - a.position;
    // A zero-length span takes the later stop's colour.
    const float t = span > 0.0f ? (position - a.position) / span : 1.0f;
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return { mix(a.value.red, b.value.red), mix(a.value.green, b.value.green), mix(a.value.blue, b.value.blue),
        mix(a.value.alpha, b.value.alpha) };
}

bool Gradient::isOpaque() const
{
    const int n = size();
    if (n == 0)
        return false;
    for (int i = 0; i < n; ++i)
        if (colorAt(float(i)).alpha < 255.0f)
            return false;
    return true;
}

} // namespace gui
