#include "reverb/BandDesign.h"

#include <algorithm>
#include <cmath>

namespace rv {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrtHalf = 0.70710677;
// Highest corner the prewarp accepts, just below the Nyquist frequency.
constexpr double kMaxWarpOmega = 3.1315928;
// Smallest magnitude of a Q-scaled s^1 coefficient (keeps the section from becoming lossless).
constexpr double kMinDamping = 0.035355341;
// dB to linear amplitude: e^(dB * ln(10) / 20).
constexpr double kDbToLog = 0.1151292546497023;

bool isShelf(Shape s)
{
    return s == Shape::LowShelfFixedCorner || s == Shape::LowShelf || s == Shape::HighShelfFixedCorner
        || s == Shape::HighShelf;
}

bool isHighPassFamily(Shape s)
{
    return s == Shape::LowCut || s == Shape::HighShelfFixedCorner || s == Shape::HighShelf;
}

// s -> 1/s, keeping the gain at infinity equal to the former gain at DC.
AnalogSection invert(const AnalogSection& x)
{
    AnalogSection y;
    y.b0 = x.b2;
    y.b1 = x.b1;
    y.b2 = x.b0;
    y.a0 = x.a2;
    y.a1 = x.a1;
    y.a2 = x.a0;
    if (y.a0 == 0.0 && y.a1 == 0.0 && y.a2 == 0.0)
        y.a0 = 1.0;
    if (x.a2 == 0.0 && x.b2 == 0.0) {
        // First order: (b1 s + b0)/(a1 s + a0) -> (b0 s + b1)/(a0 s + a1)
        y.b0 = x.b1;
        y.b1 = x.b0;
        y.b2 = 0.0;
        y.a0 = x.a1;
        y.a1 = x.a0;
        y.a2 = 0.0;
    }
    return y;
}
} // namespace

int orderForSlope(Shape shape, float slopeValue)
{
    const double s = std::min(static_cast<double>(slopeValue), 8.0);
    static const double xs[] = { -1, 5, 6, 7, 8 };
    static const double ys[] = { 0, 36, 48, 72, 96 };
    double steep = 0.0;
    if (s > -1.0) {
        for (int i = 0; i < 4; ++i)
            if (s <= xs[i + 1]) {
                steep = ys[i] + (ys[i + 1] - ys[i]) * (s - xs[i]) / (xs[i + 1] - xs[i]);
                break;
            }
    }
    double order = steep / 6.0;
    const double nearest = std::round(order);
    if (std::fabs(order - nearest) < 0.001)
        order = nearest;
    int n = static_cast<int>(std::ceil(order - 1e-9));
    const int minimum = AnalogFilterPrototype::isCut(shape) ? 0 : AnalogFilterPrototype::isBand(shape) ? 2 : 1;
    return std::clamp(n, minimum, 16);
}

double octavesToOmega(double octaves, double sampleRate)
{
    return std::max(std::exp2(std::min(octaves, 20.0)), 1.0) * 2.0 * kPi / sampleRate;
}

int designAnalog(const BandSettings& st, AnalogSection* out)
{
    const Shape shape = st.shape;
    int order = orderForSlope(shape, st.slope);
    const bool band = AnalogFilterPrototype::isBand(shape);
    if (order == 0) {
        out[0] = AnalogSection {};
        return 1;
    }
    double q;
    if (isShelf(shape))
        q = std::pow(32.0, std::log(std::max(st.q, 1e-6)) * 0.13554251 + 0.5) * 0.125;
    else
        q = st.q * kSqrtHalf;
    double userQ = q;
    if (band) {
        order = std::max(order, 2) / 2;
        if (st.compensateBandQ) {
            const double w = std::min(st.omega, kMaxWarpOmega);
            userQ = st.q * (st.omega / 2.0) / std::tan(w / 2.0) * kSqrtHalf;
        }
        q = kSqrtHalf;
    }
    const double g
        = AnalogFilterPrototype::hasGain(shape) ? std::exp(std::clamp(st.gainDb, -30.0, 30.0) * kDbToLog) : 1.0;
    const bool symmetric = shape == Shape::LowShelf || shape == Shape::HighShelf || shape == Shape::Bell;
    const bool fixedCorner = shape == Shape::HighShelfFixedCorner || shape == Shape::LowShelfFixedCorner;
    double x = 1.0;
    if (symmetric)
        x = std::pow(std::sqrt(g), 1.0 / order);
    else if (fixedCorner)
        x = std::pow(g, 1.0 / order);
    const bool gainShape = AnalogFilterPrototype::hasGain(shape);

    int count = 0;
    for (int i = 0; i < order / 2; ++i) {
        const double theta = (2.0 * i + 1.0) * kPi / (2.0 * order);
        const double sn = std::sin(theta);
        AnalogSection s;
        if (gainShape) {
            // zeros x p, poles p / x (symmetric) or p (fixed corner), |p| = 1
            const double px = symmetric ? 1.0 / x : 1.0;
            s.b2 = 1.0;
            s.b1 = 2.0 * sn * x;
            s.b0 = x * x;
            s.a2 = 1.0;
            s.a1 = 2.0 * sn * px;
            s.a0 = px * px;
        } else {
            s.b2 = 0.0;
            s.b1 = 0.0;
            s.b0 = 1.0;
            s.a2 = 1.0;
            s.a1 = 2.0 * sn;
            s.a0 = 1.0;
        }
        out[count++] = s;
    }
    if (order % 2 == 1) {
        AnalogSection s;
        if (gainShape) {
            const double px = symmetric ? 1.0 / x : 1.0;
            s.b1 = 1.0;
            s.b0 = x;
            s.a1 = 1.0;
            s.a0 = px;
        } else {
            s.b1 = 0.0;
            s.b0 = 1.0;
            s.a1 = 1.0;
            s.a0 = 1.0;
        }
        out[count++] = s;
    }
    // Sections of a gain shape are ratios of monic polynomials: normalise so that the stop end is 1.
    // (For the symmetric shapes the product of the sections has gain g at DC, 1 at infinity.)

    if (isHighPassFamily(shape) || shape == Shape::Notch)
        for (int i = 0; i < count; ++i)
            out[i] = invert(out[i]);

    if (band) {
        // Every first-order factor (b1 s + b0)/(a1 s + a0) becomes second order through
        // s -> (s^2 + 1)/(beta s): ((b1 (s^2 + 1) + b0 beta s) / (a1 (s^2 + 1) + a0 beta s)).
        const double beta = 1.0 / userQ;
        for (int i = 0; i < count; ++i) {
            AnalogSection s = out[i];
            AnalogSection t;
            t.b2 = s.b1;
            t.b1 = s.b0 * beta;
            t.b0 = s.b1;
            t.a2 = s.a1;
            t.a1 = s.a0 * beta;
            t.a0 = s.a1;
            // Normalise the leading coefficient of the denominator.
            const double n = t.a2 != 0.0 ? t.a2 : 1.0;
            t.b0 /= n;
            t.b1 /= n;
            t.b2 /= n;
            t.a0 /= n;
            t.a1 /= n;
            t.a2 /= n;
            out[i] = t;
        }
    } else {
        // Q on the first section.
        const double used = order >= 2 ? q : kSqrtHalf;
        AnalogSection& s0 = out[0];
        if (s0.a2 != 0.0 || s0.b2 != 0.0) {
            const double k = kSqrtHalf / used;
            auto scale = [k](double c) {
                const double v = c * k;
                return std::fabs(v) < kMinDamping ? std::copysign(kMinDamping, v == 0.0 ? c : v) : v;
            };
            s0.a1 = scale(s0.a1);
            if (s0.b1 != 0.0)
                s0.b1 = scale(s0.b1);
        }
    }
    return count;
}

DigitalSection bilinear(const AnalogSection& s, double omega)
{
    const double k = 1.0 / std::tan(std::min(omega, kMaxWarpOmega) / 2.0);
    const double k2 = k * k;
    const double n0 = s.b2 * k2 + s.b1 * k + s.b0;
    const double n1 = 2.0 * (s.b0 - s.b2 * k2);
    const double n2 = s.b2 * k2 - s.b1 * k + s.b0;
    const double d0 = s.a2 * k2 + s.a1 * k + s.a0;
    const double d1 = 2.0 * (s.a0 - s.a2 * k2);
    const double d2 = s.a2 * k2 - s.a1 * k + s.a0;
    DigitalSection d;
    const double inv = d0 != 0.0 ? 1.0 / d0 : 0.0;
    d.b0 = n0 * inv;
    d.b1 = n1 * inv;
    d.b2 = n2 * inv;
    d.a1 = d1 * inv;
    d.a2 = d2 * inv;
    return d;
}

int designDigital(const BandSettings& settings, DigitalSection* sections)
{
    AnalogSection analog[kMaxSections * 2];
    const int n = std::min(designAnalog(settings, analog), kMaxSections);
    for (int i = 0; i < n; ++i)
        sections[i] = bilinear(analog[i], settings.omega);
    return n;
}

} // namespace rv
