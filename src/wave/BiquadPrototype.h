#pragma once

#include <complex>

namespace wave {

// One analog section H(s) = (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0) normalised to a corner at
// 1 rad/s, evaluated at s = j omega / F with the frequency scale F. First-order sections have
// a2 = b2 = 0.
struct BiquadPrototype
{
    static constexpr double kMaxScale = 1e6;
    static constexpr double kMinScale = 1e-6;

    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a0 = 1.0, a1 = 0.0, a2 = 0.0;
    double scale = 1.0; // F: the section's corner frequency
    double inverseScale = 1.0; // 1 / F
    double gain = 1.0; // folded into the b coefficients by the designer; kept for reference
    double damping = 0.70710678; // the pole pair's damping (sin theta), after any Q scaling

    // |H(jw)|^2 = (n2 u^2 + n1 u + n0) / (d2 u^2 + d1 u + d0) with u = (w / F)^2.
    mutable double n2 = 0, n1 = 0, n0 = 0, d2 = 0, d1 = 0, d0 = 0;
    mutable bool cacheValid = false;

    // Call after changing the coefficients.
    void invalidate() { cacheValid = false; }
    void setScale(double f)
    {
        scale = f < kMinScale ? kMinScale : (f > kMaxScale ? kMaxScale : f);
        inverseScale = 1.0 / scale;
    }

    bool isSecondOrder() const { return a2 != 0.0 || b2 != 0.0; }

    void updateCache() const
    {
        if (cacheValid)
            return;
        n2 = b2 * b2;
        n1 = b1 * b1 - 2.0 * b0 * b2;
        n0 = b0 * b0;
        d2 = a2 * a2;
        d1 = a1 * a1 - 2.0 * a0 * a2;
        d0 = a0 * a0;
        cacheValid = true;
    }

    // |H|^2 at omega (in the scaled unit).
    double magnitudeSquared(double omega) const
    {
        updateCache();
        const double w = omega * inverseScale;
        const double u = w * w;
        const double num = (n2 * u + n1) * u + n0;
        const double den = (d2 * u + d1) * u + d0;
        if (den <= 0.0)
            return num > 0.0 ? 1e300 : 1.0; // on a pole (never for a stable section off the axis)
        const double r = num / den;
        return r > 0.0 ? r : 0.0;
    }
    // |H|^2 at DC and at infinite frequency.
    double magnitudeSquaredAtZero() const
    {
        updateCache();
        return d0 > 0.0 ? n0 / d0 : (n0 > 0.0 ? 1e300 : (d1 > 0.0 ? n1 / d1 : 1.0));
    }
    double magnitudeSquaredAtInfinity() const
    {
        updateCache();
        if (d2 > 0.0)
            return n2 / d2;
        if (n2 > 0.0)
            return 1e300;
        return d1 > 0.0 ? n1 / d1 : (d0 > 0.0 ? n0 / d0 : 1.0);
    }

    std::complex<double> response(double omega) const
    {
        const std::complex<double> s(0.0, omega * inverseScale);
        return (b2 * s * s + b1 * s + b0) / (a2 * s * s + a1 * s + a0);
    }

    // The frequencies (in the scaled unit) where |H|^2 peaks or dips, ascending; returns 0, 1 or 2.
    int stationaryFrequencies(double* out) const;
};

} // namespace wave
