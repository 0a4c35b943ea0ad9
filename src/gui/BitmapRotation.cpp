/*
 * Rotates a bitmap about its centre by inverse mapping. Each destination pixel centre is turned
 * back into source space and sampled bilinearly from its four neighbours, and neighbours outside
 * the source count as transparent.
 */
#include "gui/BitmapRotation.h"

#include "gui/Bitmap.h"

#include <cmath>

namespace gui {

namespace {

// The four stored bytes of a pixel as premultiplied floats (true alpha last).
struct Channels
{
    float b, g, r, a;
};

Channels channelsOf(Pixel p)
{
    return { float(pixelBlue(p)), float(pixelGreen(p)), float(pixelRed(p)), float(pixelAlpha(p)) };
}

} // namespace

void rotateBitmap(const Bitmap& source, Bitmap& destination, float turns)
{
    const int w = source.pixelWidth();
    const int h = source.pixelHeight();
    // The destination is resized even for an empty source, so its size always matches the source.
    destination.resize(w, h);
    if (w <= 0 || h <= 0)
        return;
    constexpr double kTwoPi = 6.283185307179586476925;
    const double angle = kTwoPi * double(turns);
    const float c = float(std::cos(angle));
    const float s = float(std::sin(angle));
    const float cx = float(w) * 0.5f;
    const float cy = float(h) * 0.5f;
    auto sample = [&](int x, int y) -> Channels {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return { 0, 0, 0, 0 };
        return channelsOf(source.at(x, y));
    };
    for (int y = 0; y < h; ++y) {
        const float dy = float(y) + 0.5f - cy;
        for (int x = 0; x < w; ++x) {
            const float dx = float(x) + 0.5f - cx;
            // Inverse rotation (counter-clockwise) of the destination pixel's centre into the source.
            const float sx = c * dx + s * dy + cx - 0.5f;
            const float sy = -s * dx + c * dy + cy - 0.5f;
            const float fx = std::floor(sx);
            const float fy = std::floor(sy);
            const int x0 = int(fx);
            const int y0 = int(fy);
            const float tx = sx - fx;
            const float ty = sy - fy;
            const Channels p00 = sample(x0, y0), p10 = sample(x0 + 1, y0), p01 = sample(x0, y0 + 1),
                           p11 = sample(x0 + 1, y0 + 1);
            auto mix = [&](float a, float b, float cc, float d) {
                const float v = (a * (1 - tx) + b * tx) * (1 - ty) + (cc * (1 - tx) + d * tx) * ty;
                return unsigned(std::lround(std::fmin(std::fmax(v, 0.0f), 255.0f)));
            };
            const unsigned alpha = mix(p00.a, p10.a, p01.a, p11.a);
            // Colour bytes are capped at the interpolated alpha, so rounding cannot leave a
            // premultiplied channel above its alpha.
            auto colour = [&](unsigned v) { return v > alpha ? alpha : v; };
            // The stored fourth byte is the inverse alpha.
            destination.at(x, y) = makePixel(colour(mix(p00.b, p10.b, p01.b, p11.b)),
                colour(mix(p00.g, p10.g, p01.g, p11.g)), colour(mix(p00.r, p10.r, p01.r, p11.r)), 255u - alpha);
        }
    }
    // Marked transparent in every case, because corners can sample outside the source.
    destination.hasTransparency = true;
    destination.markAllDirty();
}

} // namespace gui
