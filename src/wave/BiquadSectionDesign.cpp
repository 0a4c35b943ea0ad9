/*
 * Turns an analog second-order prototype section into digital coefficients. bilinear() applies a
 * warped bilinear transform. matchMagnitude() instead fits a digital section whose squared
 * magnitude equals the analog one at DC, at a frequency wN near Nyquist and at three match points
 * chosen by shape, and falls back to bilinear() when the fit is unstable. Both results are
 * polynomials in s = j tan(w / 2); directForm() turns them into normalised difference-equation
 * coefficients, and stateVariable() turns them into the g, k and three output mixes read by the
 * state-variable path of BiquadFilter.
 */
#include "wave/BiquadSectionDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wave {

namespace BiquadSectionDesign {

namespace {
using Shape = AnalogFilterPrototype::Shape;

// Frequencies are kept below this before tan(w / 2): 3.1315928 = pi - 0.01.
// Smallest C relative to the match points: keeps the poles off z = 1 for very low sections.
constexpr double kFloorJ = 0.0025;

double sq(double x)
{
    return x * x;
}

bool isShelf(Shape s)
{
    return s == Shape::LowShelf || s == Shape::HighShelf || s == Shape::HighShelfFixedCorner
        || s == Shape::LowShelfFixedCorner || s == Shape::Tilt || s == Shape::TiltFixedCorner;
}

// Solves M v = r (3x3) with partial pivoting; false when singular.
bool solve3(double m[3][3], double r[3], double v[3])
{
    double scale = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            scale = std::max(scale, std::fabs(m[i][j]));
    // !(scale > 0.0) also rejects NaN, so a zero or non-finite matrix is refused before
    // elimination.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return false;
    for (int col = 0; col < 3; ++col) {
        int piv = col;
        for (int i = col + 1; i < 3; ++i)
            if (std::fabs(m[i][col]) > std::fabs(m[piv][col]))
                piv = i;
        // A pivot below 1e-13 of the largest entry counts as singular.
        if (std::fabs(m[piv][col]) <= 1e-13 * scale)
            return false;
        if (piv != col) {
            for (int j = 0; j < 3; ++j)
                std::swap(m[piv][j], m[col][j]);
            std::swap(r[piv], r[col]);
        }
        // Elimination overwrites m and r, so both come back changed.
        for (int i = col + 1; i < 3; ++i) {
            const double f = m[i][col] / m[col][col];
            for (int j = col; j < 3; ++j)
                m[i][j] -= f * m[col][j];
            r[i] -= f * r[col];
        }
    }
    // Back-substitution, last unknown first.
    for (int i = 2; i >= 0; --i) {
        double s = r[i];
        for (int j = i + 1; j < 3; ++j)
            s -= m[i][j] * v[j];
        v[i] = s / m[i][i];
    }
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool isStable(const Coefficients& c)
{
    const double a1 = c.c[3], a2 = c.c[4];
    // Stability triangle of z^2 + a1 z + a2: a double pole at 0.9 gives a1 = -1.8 and a2 = 0.81,
    // which passes because 1.8 < 1.81.
    return std::isfinite(a1) && std::isfinite(a2) && std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}
} // namespace

double magnitudeSquared(const Bilinear& t, double omega)
{
    // The real part of numerator and denominator is n0 - n2 t^2 and the imaginary part is n1 t;
    // omega is capped just below pi so that tan stays finite.
    const double tt = std::tan(std::min(omega, kMaxWarp + 0.0099) * 0.5);
    const double x = tt * tt;
    const double nr = t.n0 - t.n2 * x, ni = t.n1 * tt;
    const double dr = t.d0 - t.d2 * x, di = t.d1 * tt;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
}

Bilinear bilinear(const BiquadPrototype& s)
{
    // Dividing each power of s by tan(F / 2) to the same power maps the 1 rad/s corner to digital
    // frequency F; F = pi/2 gives t0 = 1 and leaves the coefficients unchanged.
    const double t0 = std::tan(std::min(s.scale, kMaxWarp) * 0.5);
    Bilinear b;
    b.n2 = s.b2 / (t0 * t0);
    b.n1 = s.b1 / t0;
    b.n0 = s.b0;
    b.d2 = s.a2 / (t0 * t0);
    b.d1 = s.a1 / t0;
    b.d0 = s.a0;
    return b;
}

Bilinear matchMagnitude(const BiquadPrototype& s, Shape shape, bool looseFlatness, MatchPoints* points)
{
    MatchPoints local;
    // points may be null; a local copy then takes the diagnostics.
    MatchPoints& mp = points != nullptr ? *points : local;
    mp = MatchPoints {};

    const double h0 = s.magnitudeSquaredAtZero();
    const double hInf = s.magnitudeSquaredAtInfinity();
    const double ws = s.scale;

    // Stationary points of |H|^2 that are real features (not the flat ends), capped at pi.
    double st[2];
    const int ns = s.stationaryFrequencies(st);
    double kept[2];
    int nk = 0;
    for (int i = 0; i < ns; ++i) {
        const double y = s.magnitudeSquared(st[i]);
        // Stationary points within 1e-6 of the DC or high-frequency level are flat ends, not
        // features.
        if (std::fabs(y - h0) <= 1e-6 * y || std::fabs(y - hInf) <= 1e-6 * y)
            continue;
        kept[nk++] = std::min(st[i], std::numbers::pi);
    }
    // Puts the higher of two shelf features first, so wm below is the upper one.
    if (isShelf(shape) && nk == 2 && kept[0] < kept[1])
        std::swap(kept[0], kept[1]);

    const double wm = nk > 0 ? kept[0] : std::min(ws, std::numbers::pi);
    // r rises from 0 at 0.8 pi to 1 at pi: wm = 0.9 pi gives 25 * 0.01 = 0.25.
    const double r = 25.0 * sq(std::clamp(wm / std::numbers::pi - 0.8, 0.0, 0.2));
    const double zeta = s.damping;

    double w1, w2, w3, wN = std::numbers::pi;
    // Ceilings for w1 to w3, applied after the shape branches.
    double c1 = 0.98 * std::numbers::pi, c2 = 0.9 * std::numbers::pi, c3 = 0.9751 * std::numbers::pi;

    if (!s.isSecondOrder()) {
        w1 = 0.9 * std::numbers::pi;
        w2 = 0.0045 * std::numbers::pi;
        w3 = 0.09 * std::numbers::pi;
    } else if (shape == Shape::HighCut) {
        w1 = ws;
        // The match sits at the corner, at max(wm, ws / 2) and at half of that.
        w3 = nk > 0 ? std::max(wm, ws * 0.5) : ws * 0.5;
        w2 = w3 * 0.5;
    } else if (shape == Shape::LowCut) {
        if (nk > 0)
            wN = std::max(
                std::numbers::pi * std::min(0.2 * sq(0.44209706414415373 * wm - 0.41666666666666663) + 0.785, 0.96),
                std::min(wm, std::numbers::pi));
        // Example: damping 0.7071 gives z = 0, so o = 0.5, v = 0 and e = ws; w1 = min(0.7 pi, ws)
        // for ws below pi, w3 = 0.2 w1 and w2 = 0.001 w1.
        const double z = 4.0 * zeta * zeta - 2.0;
        const double o = z >= 0.0 ? 0.5 : std::max(std::sqrt(-z / 2.0), 0.5);
        const double v = std::clamp(-z / 2.0, 0.0, 1.0);
        const double e = ws / ((o - 1.0) * v + 1.0);
        const double t = std::clamp(e - std::numbers::pi, 0.0, 0.3 * std::numbers::pi);
        w1 = std::min({ 0.7 * std::numbers::pi + 0.3 * std::numbers::pi * v, std::numbers::pi - t, e });
        w2 = 0.001 * w1;
        const double u = z < 6.0 ? 0.2 : 0.2 - (std::min(z, 20.0) - 6.0) * 0.012857142857142859;
        w3 = u * w1;
    } else if (isShelf(shape)) {
        const double h = std::clamp(r * r / 4.0 + zeta, 0.1, 0.8);
        // wa is the upper feature and wb the lower. The ceiling c1 drops as they move apart: a gap
        // of 1.15 or more gives c1 = 0.83 pi.
        if (nk == 2 && kept[0] < 0.95 * std::numbers::pi) {
            const double wa = kept[0], wb = kept[1];
            w1 = wa;
            w2 = wb;
            w3 = (1.0 - 0.05 * h) * wb;
            wN = std::min(std::max(0.06157521601035995 * sq(std::max(wa, 0.7)) + 2.419026343264141,
                              wa + 0.1 * (std::numbers::pi - wa)),
                std::numbers::pi);
            c1 = 0.98 * std::numbers::pi - 0.15 * std::numbers::pi * std::clamp(wa - wb - 0.15, 0.0, 1.0);
            c2 = 0.95 * c1;
            c3 = 0.995 * c2;
        } else {
            // With a feature at or above 0.95 pi, only the lower one is used; without two
            // features, half the corner is used.
            const double d = nk == 2 ? kept[1] : ws * 0.5;
            w1 = d;
            w2 = (1.0 - h) * d;
            w3 = (1.0 - 0.05 * h) * d;
        }
    } else if (shape == Shape::Notch) {
        // Matches just below the notch and far below it; r pulls w1 lower as the notch nears
        // Nyquist.
        w1 = std::min((0.9998 - 0.001 * r * r) * wm, 0.98 * std::numbers::pi);
        w2 = 0.01 * w1;
        w3 = 0.999 * w1;
        c3 = 0.999 * 0.98 * std::numbers::pi;
        wN = std::min(std::max(1.2 * w1, 0.95 * std::numbers::pi), std::numbers::pi);
    } else // Bell and the other band shapes
    {
        const double h = std::clamp(r * r / 4.0 + zeta, 0.1, 0.8);
        w1 = wm;
        w2 = (1.0 - h) * wm;
        w3 = (1.0 - 0.05 * h) * wm;
        wN = std::min(std::max(1.2 * wm, 0.9 * std::numbers::pi), std::numbers::pi);
    }
    // Ceilings keep the points away from pi, where tan(w / 2) grows without bound.
    w1 = std::min(w1, c1);
    w2 = std::min(w2, c2);
    w3 = std::min(w3, c3);
    mp.w1 = w1;
    mp.w2 = w2;
    mp.w3 = w3;
    mp.wN = wN;

    // A^2 is the DC level, matched exactly; B^2, the digital level at Nyquist, is first set to the
    // analog level at wN.
    const double a2sq = h0;
    double b2sq = s.magnitudeSquared(wN);
    const double y[3] = { s.magnitudeSquared(w1), s.magnitudeSquared(w2), s.magnitudeSquared(w3) };
    const double t[3] = { std::tan(w1 * 0.5), std::tan(w2 * 0.5), std::tan(w3 * 0.5) };
    const double x[3] = { t[0] * t[0], t[1] * t[1], t[2] * t[2] };

    Bilinear out;
    const double tol = (looseFlatness ? 1e-3 : 1e-4) * y[0];
    // All five levels within 1e-4 of y[0] (1e-3 when loose) make the section a plain gain: y[0] =
    // 4 gives n0 = 2.
    if (std::fabs(a2sq - y[0]) < tol && std::fabs(b2sq - y[0]) < tol && std::fabs(y[1] - y[0]) < tol
        && std::fabs(y[2] - y[0]) < tol) {
        mp.flat = true;
        out.n2 = out.n1 = out.d2 = out.d1 = 0.0;
        out.n0 = std::sqrt(y[0]);
        out.d0 = 1.0;
        return out;
    }

    // Unknowns V = F^2 - 2ABC, U = E^2 - 2C, W = C^2:
    //   V - y U - ((y - A^2) / x) W = (y - B^2) x   at each match point.
    double m[3][3], rhs[3], sol[3] = { 0, 0, 0 };
    for (int k = 0; k < 3; ++k) {
        m[k][0] = 1.0;
        m[k][1] = -y[k];
        m[k][2] = -(y[k] - a2sq) / x[k];
        rhs[k] = (y[k] - b2sq) * x[k];
    }
    double c = 0.0;
    if (solve3(m, rhs, sol)) {
        const double w = sol[2];
        // Compares C^2 / (x1 x2 x3) with kFloorJ / (t2 t3); the floor C = t1 t2 t3 sqrt(J) makes
        // that ratio equal J exactly.
        const double i = w / (x[0] * x[1] * x[2]);
        const double j = kFloorJ / (t[1] * t[2]);
        if (i >= j)
            c = std::sqrt(w);
        else {
            // Floor on C; B^2 is refitted so that the three match points still hold.
            c = t[0] * t[1] * t[2] * std::sqrt(j);
            mp.nyquistFloor = true;
            // With C fixed, the W term moves to the right and B^2 becomes the third unknown, next
            // to V and U.
            double m2[3][3], r2[3], s2[3] = { 0, 0, 0 };
            for (int k = 0; k < 3; ++k) {
                m2[k][0] = 1.0;
                m2[k][1] = -y[k];
                m2[k][2] = x[k];
                r2[k] = y[k] * x[k] + ((y[k] - a2sq) / x[k]) * c * c;
            }
            if (solve3(m2, r2, s2)) {
                // A negative B^2 is clamped to 0 and flagged.
                mp.clamped = s2[2] < 0.0;
                b2sq = std::max(0.0, s2[2]);
            }
        }
    }
    const double a = std::sqrt(std::max(0.0, a2sq));
    const double b = std::sqrt(std::max(0.0, b2sq));

    // V and U from the matches at w1 and w2 with A, B and C fixed.
    const double r1 = (y[0] - b2sq) * x[0] + ((y[0] - a2sq) / x[0]) * c * c;
    const double r2 = (y[1] - b2sq) * x[1] + ((y[1] - a2sq) / x[1]) * c * c;
    double v = 0.0, u = 0.0;
    // From V - y1 U = r1 and V - y2 U = r2: U = (r1 - r2) / (y2 - y1) and V = r1 + y1 U; equal
    // levels leave U = V = 0.
    const double det = y[1] - y[0];
    if (det != 0.0) {
        u = (r1 - r2) / det;
        v = r1 + y[0] * u;
    }
    const double f2raw = v + 2.0 * a * b * c, e2raw = u + 2.0 * c;
    // Rounding leaves tiny negatives where the exact value is 0 (the s^1 term of a high-pass numerator).
    const double tiny = 1e-9 * (std::fabs(v) + std::fabs(u) + 2.0 * a * b * c + 2.0 * c) + 1e-300;
    // The clamps to 0 are flagged only when a value is clearly negative, beyond rounding.
    mp.clamped = mp.clamped || f2raw < -tiny || e2raw < -tiny;
    const double f2 = std::max(0.0, f2raw);
    const double e2 = std::max(0.0, e2raw);
    // The result is numerator B s^2 + F s + A C over denominator s^2 + E s + C.
    out.n2 = b;
    out.n1 = std::sqrt(f2);
    out.n0 = a * c;
    out.d2 = 1.0;
    out.d1 = std::sqrt(e2);
    out.d0 = c;

    // An unstable fit falls back to the plain bilinear transform and is flagged.
    if (!isStable(directForm(out))) {
        mp.fallback = true;
        return bilinear(s);
    }
    return out;
}

Coefficients directForm(const Bilinear& t)
{
    Coefficients k;
    // With all s terms zero the section is a gain n0 / d0; a zero d0 or a non-finite ratio returns
    // k as default-constructed.
    if (t.d2 == 0.0 && t.n2 == 0.0 && t.d1 == 0.0 && t.n1 == 0.0) {
        if (t.d0 != 0.0 && std::isfinite(t.n0 / t.d0))
            k.c[0] = t.n0 / t.d0;
        return k; // a plain gain
    }
    if (t.d2 == 0.0 && t.n2 == 0.0) {
        // First order (or a plain gain): multiply by (1 + 1/z) once, not twice, so that no pole sits
        // on the unit circle at the Nyquist frequency.
        const double d = t.d1 + t.d0;
        if (d == 0.0 || !std::isfinite(d))
            return k;
        // s = (z - 1) / (z + 1) applied once: n1 = 0, n0 = 1, d1 = d0 = 1 gives b0 = b1 = 0.5 and
        // a1 = 0.
        const double inv = 1.0 / d;
        k.c[0] = (t.n1 + t.n0) * inv;
        k.c[1] = (t.n0 - t.n1) * inv;
        k.c[2] = 0.0;
        k.c[3] = (t.d0 - t.d1) * inv;
        k.c[4] = 0.0;
        return k;
    }
    // With s = (z - 1) / (z + 1) the powers of z collect as n2 + n1 + n0, 2 (n0 - n2) and n2 - n1
    // + n0, and likewise for the denominator; dividing by d makes a0 equal 1.
    const double d = t.d2 + t.d1 + t.d0;
    if (d == 0.0 || !std::isfinite(d))
        return k;
    const double inv = 1.0 / d;
    k.c[0] = (t.n2 + t.n1 + t.n0) * inv;
    k.c[1] = 2.0 * (t.n0 - t.n2) * inv;
    k.c[2] = (t.n2 - t.n1 + t.n0) * inv;
    k.c[3] = 2.0 * (t.d0 - t.d2) * inv;
    k.c[4] = (t.d2 - t.d1 + t.d0) * inv;
    return k;
}

Coefficients stateVariable(const Bilinear& in)
{
    Bilinear t = in;
    if (t.d2 == 0.0) {
        if (t.d1 == 0.0)
            return plainGain(t.d0 != 0.0 ? t.n0 / t.d0 : 1.0, true);
        // First order: extend by (s + c) / (s + c) with c = d0 / d1, a double real pole.
        const double c = t.d0 / t.d1;
        const Bilinear f = t;
        t.d2 = f.d1;
        t.d1 = f.d0 + c * f.d1;
        t.d0 = c * f.d0;
        t.n2 = f.n1 + 0.0;
        t.n1 = f.n0 + c * f.n1;
        t.n0 = c * f.n0;
    }
    const double inv = 1.0 / t.d2;
    // Normalises to the same form as matchMagnitude: denominator s^2 + E s + C, numerator B s^2 +
    // F s + A C.
    const double C = t.d0 * inv, E = t.d1 * inv, B = t.n2 * inv, F = t.n1 * inv, AC = t.n0 * inv;
    Coefficients k;
    // C <= 0 has no square root for g, so every coefficient except the high-pass mix B is zero.
    if (C <= 0.0) {
        k.c[0] = 0.0;
        k.c[1] = 0.0;
        k.c[2] = 0.0;
        k.c[3] = 0.0;
        k.c[4] = B;
        return k;
    }
    // g = sqrt(C); the low-pass mix AC / C is A, the DC gain, the band-pass mix is F / g and the
    // high-pass mix is B.
    const double g = std::sqrt(C);
    k.c[0] = g;
    k.c[1] = E / g + g;
    k.c[2] = AC / C;
    k.c[3] = F / g;
    k.c[4] = B;
    return k;
}

Coefficients plainGain(double gain, bool stateVariableForm)
{
    Coefficients k;
    for (double& v : k.c)
        v = 0.0;
    // The state-variable form sets both the low-pass and high-pass mixes to the gain; direct form
    // puts it in b0 alone.
    if (stateVariableForm) {
        k.c[2] = gain;
        k.c[4] = gain;
    } else
        k.c[0] = gain;
    return k;
}

} // namespace BiquadSectionDesign

} // namespace wave
