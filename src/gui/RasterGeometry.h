#pragma once
// Geometry shared by the software and the OpenGL targets, so that both put the same pixels down:
// the anti-aliased line mesh and the sampling of layered graphs, all in device pixels.

#include "gui/BasicRect.h"
#include "gui/Curve.h"
#include "gui/ICanvas.h"

#include <algorithm>
#include <cmath>

namespace gui {

// A line between two snapped device points. Along the major axis u the line covers [u0, u1) with a
// one-pixel soft end at each side (transparent at u0 - 0.5 and u1 + 0.5, full at u0 + 0.5 and
// u1 - 0.5). Across it, offsets o from the centre line v(u) = v0 + m (u - u0) have the profile:
// transparent at -R, full from 1 - S to S, transparent at R + 1, where R = w / 2 x scale x
// sqrt(m^2 + 1) + |m| / 2 and S = max(R - |m|, 0.5).
struct LineGeometry
{
    bool valid = false;
    bool verticalMajor = false;
    float u0 = 0, u1 = 0, v0 = 0, m = 0, R = 0, S = 0;

    LineGeometry(float x0, float y0, float x1, float y1, float width, float scale)
    {
        float du = x1 - x0, dv = y1 - y0;
        verticalMajor = std::abs(dv) > std::abs(du);
        if (verticalMajor) {
            std::swap(x0, y0);
            std::swap(x1, y1);
            std::swap(du, dv);
        }
        if (std::abs(du) < 0.01f)
            return;
        if (du < 0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            du = -du;
            dv = -dv;
        }
        u0 = x0;
        u1 = x1;
        v0 = y0;
        m = dv / du;
        R = width / 2.0f * scale * std::sqrt(m * m + 1.0f) + std::abs(m) / 2.0f;
        S = std::max(R - std::abs(m), 0.5f);
        valid = true;
    }

    float centre(float u) const { return v0 + m * (u - u0); }

    // Coverage 0..1 across the line at offset o from the centre line.
    float across(float o) const
    {
        const float lo = -R, innerLo = 1.0f - S, innerHi = S, hi = R + 1.0f;
        if (o <= lo || o >= hi)
            return 0.0f;
        if (o < innerLo)
            return (o - lo) / (innerLo - lo);
        if (o > innerHi)
            return (hi - o) / (hi - innerHi);
        return 1.0f;
    }
    // Coverage 0..1 along the line at u.
    float along(float u) const
    {
        const float rise = std::clamp(u - (u0 - 0.5f), 0.0f, 1.0f);
        const float fall = std::clamp((u1 + 0.5f) - u, 0.0f, 1.0f);
        return std::min(rise, fall);
    }
};

// Samples the curves of a layered graph per device column.
struct GraphSampler
{
    IntRect frame; // device pixels
    Point origin;
    float scale = 1;

    // The device y of layer's curve at column c (centre c + 0.5).
    float y(const GraphLayer& layer, int c) const
    {
        if (layer.curve == nullptr)
            return float(frame.bottom);
        float x;
        if (layer.curve->sampledPerDevicePixel())
            x = float(c - frame.left) + origin.x;
        else
            x = (float(c - frame.left) + 0.5f) / scale + origin.x;
        float v = layer.curve->evaluate(x);
        if (!std::isfinite(v))
            v = 0.0f;
        const float half = float(frame.height()) / scale / 2.0f;
        v += std::clamp(layer.squeeze, 0.0f, 1.0f) * (half - v);
        const float d = float(frame.top) + (v + origin.y) * scale;
        // Keep far-off values finite and near the frame so rasterising stays bounded.
        return std::clamp(d, float(frame.top) - 4.0f * float(frame.height()) - 16.0f,
            float(frame.bottom) + 4.0f * float(frame.height()) + 16.0f);
    }

    // Half the vertical extent of a line of the layer's width at a slope (device pixels per column).
    float halfExtent(const GraphLayer& layer, float slope) const
    {
        return layer.widthFactor * scale / 2.0f * std::sqrt(1.0f + slope * slope);
    }
};

} // namespace gui
