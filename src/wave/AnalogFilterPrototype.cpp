/*
 * Designs analog prototype cascades and evaluates them. design() starts from Butterworth poles of
 * an order read from the slope and adds zeros for gain shapes. It can then map each section
 * through s -> 1/s or the band transform, turns the roots into BiquadPrototype coefficients, and
 * narrows the first section for Q. Roots holds one section only while designing; evaluation
 * multiplies section responses or adds section phases.
 */
#include "wave/AnalogFilterPrototype.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wave {

namespace {
using cd = std::complex<double>;

constexpr double kSqrtHalf = 0.70710677; // Butterworth damping, as stored in 32-bit settings
// Section 0's s^1 coefficients never drop below this magnitude under a high Q.
constexpr double kMinLinearCoefficient = 0.035355341;
// Shelf Q mapping: q = 32^(ln(Q) * kShelfQLog + 0.5) / 8 takes Q = 0.025 .. 40 onto 0.125 .. 4.
constexpr double kShelfQLog = 0.13554251;

// Steepness breakpoints: (slope value, dB per octave).
constexpr double kSlopeX[] = { -1.0, 5.0, 6.0, 7.0, 8.0, 9.0 };
// Values are linear between breakpoints: slope 5.5 gives 36 + 0.5 * 12 = 42 dB per octave (order
// 7), and slope 1 gives 12 dB (order 2).
constexpr double kSlopeDb[] = { 0.0, 36.0, 48.0, 72.0, 96.0, 100.0 };

// Roots of one section while designing: numerator k * prod(s - z), denominator prod(s - p); zeros
// beyond nz are at infinity.
struct Roots
{
    int np = 0;
    cd p[2];
    int nz = 0;
    cd z[2];
    double k = 1.0;
    double damping = kSqrtHalf;
};

using Shape = AnalogFilterPrototype::Shape;

bool isSymmetricGainShape(Shape s)
{
    return s == Shape::LowShelf || s == Shape::HighShelf || s == Shape::Bell || s == Shape::Tilt;
}

bool transformsToHighPass(Shape s)
{
    return s == Shape::LowCut || s == Shape::HighShelfFixedCorner || s == Shape::HighShelf || s == Shape::Notch;
}

bool transformsToBandPass(Shape s)
{
    return AnalogFilterPrototype::isBand(s);
}

// s -> 1/s on one section.
void toHighPass(Roots& r)
{
    // The gain becomes k * prod(-z) / prod(-p), because each factor 1/s - r equals -r (s - 1/r) /
    // s. The leftover powers of s give the zeros at DC. Every root must be nonzero.
    cd k = r.k;
    for (int i = 0; i < r.nz; ++i)
        k *= -r.z[i];
    for (int i = 0; i < r.np; ++i)
        k /= -r.p[i];
    for (int i = 0; i < r.nz; ++i)
        r.z[i] = 1.0 / r.z[i];
    for (int i = r.nz; i < r.np; ++i)
        r.z[i] = 0.0; // zeros at infinity come to DC
    for (int i = 0; i < r.np; ++i)
        r.p[i] = 1.0 / r.p[i];
    r.nz = r.np;
    r.k = k.real();
}

// Roots of s^2 - c beta s + 1 (the image of s - c under s -> (s^2 + 1) / (beta s)).
void bandRoots(cd c, double beta, cd& r1, cd& r2)
{
    const cd cb = c * beta;
    // Uses the quadratic formula with a complex square root, so it works for complex or real c.
    const cd sq = std::sqrt(cb * cb - 4.0);
    r1 = 0.5 * (cb + sq);
    r2 = 0.5 * (cb - sq);
}

// s -> (s^2 + 1) / (beta s) on one section; appends one or two sections to out.
int toBandPass(const Roots& r, double beta, Roots* out)
{
    // A first-order k/(s - c) becomes k beta s / (s^2 - c beta s + 1): one section, with a zero at
    // DC when there was no finite zero.
    if (r.np == 1) {
        Roots a;
        a.np = 2;
        bandRoots(r.p[0], beta, a.p[0], a.p[1]);
        a.damping = r.damping;
        if (r.nz == 1) {
            a.nz = 2;
            bandRoots(r.z[0], beta, a.z[0], a.z[1]);
            a.k = r.k;
        } else {
            a.nz = 1;
            a.z[0] = 0.0;
            a.k = r.k * beta;
        }
        out[0] = a;
        return 1;
    }
    // The conjugate pole maps to the conjugates of p1 and p2, so the four poles regroup into two
    // sections, (p1, conj p1) and (p2, conj p2), each with real coefficients.
    cd p1, p2;
    bandRoots(r.p[0], beta, p1, p2);
    Roots a, b;
    a.np = b.np = 2;
    a.p[0] = p1;
    a.p[1] = std::conj(p1);
    b.p[0] = p2;
    b.p[1] = std::conj(p2);
    a.damping = b.damping = r.damping;
    if (r.nz == 2) {
        cd z1, z2;
        bandRoots(r.z[0], beta, z1, z2);
        // The zero image nearer p1 goes to section a, together with p1.
        if (std::abs(z2 - p1) < std::abs(z1 - p1))
            std::swap(z1, z2);
        a.nz = b.nz = 2;
        a.z[0] = z1;
        a.z[1] = std::conj(z1);
        b.z[0] = z2;
        b.z[1] = std::conj(z2);
        a.k = r.k;
        b.k = 1.0;
    } else {
        a.nz = b.nz = 1;
        a.z[0] = b.z[0] = 0.0;
        a.k = r.k * beta;
        b.k = beta;
    }
    out[0] = a;
    out[1] = b;
    return 2;
}

void toPolynomial(const Roots& r, BiquadPrototype& s)
{
    // Only real parts are taken; for conjugate or real pairs the imaginary parts are zero.
    if (r.np == 2) {
        s.a2 = 1.0;
        s.a1 = -(r.p[0] + r.p[1]).real();
        s.a0 = (r.p[0] * r.p[1]).real();
    } else {
        s.a2 = 0.0;
        s.a1 = 1.0;
        s.a0 = -r.p[0].real();
    }
    s.b2 = s.b1 = s.b0 = 0.0;
    if (r.nz == 2) {
        s.b2 = r.k;
        s.b1 = -r.k * (r.z[0] + r.z[1]).real();
        s.b0 = r.k * (r.z[0] * r.z[1]).real();
    } else if (r.nz == 1) {
        s.b1 = r.k;
        s.b0 = -r.k * r.z[0].real();
    } else
        s.b0 = r.k;
    s.gain = r.k;
    s.damping = r.damping;
    s.invalidate();
}

double withFloor(double v)
{
    // Zero stays zero, so an absent term stays absent. For example, 0.01 becomes 0.035355341 and
    // -0.01 becomes its negative.
    if (v == 0.0)
        return v;
    return std::fabs(v) < kMinLinearCoefficient ? std::copysign(kMinLinearCoefficient, v) : v;
}

double wrapPhase(double x)
{
    x = std::remainder(x, 2.0 * std::numbers::pi); // [-pi, pi]
    // remainder can return exactly -pi, which moves to +pi so that results lie in (-pi, pi].
    return x <= -std::numbers::pi ? x + 2.0 * std::numbers::pi : x;
}
} // namespace

double AnalogFilterPrototype::mappedQ(Shape shape, double q)
{
    switch (shape) {
    case Shape::LowShelfFixedCorner:
    case Shape::LowShelf:
    case Shape::HighShelfFixedCorner:
    case Shape::HighShelf:
    case Shape::Tilt:
    case Shape::TiltFixedCorner:
        // Q = 1 gives 32^0.5 / 8 = 0.7071. Q = 40 gives ln(40) * 0.1355 = 0.5, so 32 / 8 = 4.
        return std::pow(32.0, std::log(q) * kShelfQLog + 0.5) * 0.125;
    default:
        return q * kSqrtHalf;
    }
}

double AnalogFilterPrototype::orderForSlope(Shape shape, double slope)
{
    if (std::isnan(slope))
        slope = 1.0;
    if (isCut(shape) && slope > 8.01)
        return 12.0; // the elliptic choice; designed here as a Butterworth of the same order
    // Above 8 the table is capped: slope 8 gives 96 dB, order 16. At or below -1 the order is 0
    // before the minimum applies.
    const double s = std::min(slope, 8.0);
    double db = 0.0;
    if (s > kSlopeX[0]) {
        for (int i = 0; i + 1 < 6; ++i) {
            if (s <= kSlopeX[i + 1]) {
                db = kSlopeDb[i] + (s - kSlopeX[i]) * (kSlopeDb[i + 1] - kSlopeDb[i]) / (kSlopeX[i + 1] - kSlopeX[i]);
                break;
            }
        }
    }
    double order = db / 6.0;
    const double nearest = std::round(order);
    // Values within 0.001 of an integer become that integer.
    if (std::fabs(order - nearest) < 0.001)
        order = nearest;
    const double minimum = isCut(shape) ? 0.0 : (isBand(shape) ? 2.0 : 1.0);
    return std::clamp(order, minimum, static_cast<double>(kMaxOrder));
}

int AnalogFilterPrototype::sectionCountFor(Shape shape, double slope)
{
    if (shape == Shape::AllPass)
        return 1;
    const int n = static_cast<int>(std::ceil(orderForSlope(shape, slope) - 1e-9));
    if (isBand(shape))
        return (std::max(n, 2) + 1) / 2;
    return (n + 1) / 2;
}

void AnalogFilterPrototype::design(Shape shape, double slope, double linearGain, double q)
{
    shape_ = shape;
    // Shapes without gain, and gains that are zero, negative or not finite, design with g = 1.
    gain_ = hasGain(shape) && std::isfinite(linearGain) && linearGain > 0.0 ? linearGain : 1.0;
    q_ = std::isfinite(q) && q > 0.0 ? q : kSqrtHalf;
    order_ = orderForSlope(shape, slope);

    Roots roots[kMaxSections];
    int count = 0;

    if (shape == Shape::AllPass) {
        roots[0].np = 1;
        roots[0].p[0] = -1.0;
        roots[0].nz = 1;
        roots[0].z[0] = 1.0;
        roots[0].damping = 1.0;
        count = 1;
    } else {
        // Band shapes halve the order here, because the band transform doubles it back.
        int n = static_cast<int>(std::ceil(order_ - 1e-9));
        if (isBand(shape))
            n = (std::max(n, 2) + 1) / 2;
        n = std::clamp(n, 0, kMaxOrder);

        // Butterworth poles, least damped first.
        for (int i = 0; i < n / 2; ++i) {
            // Smallest angle first: for n = 2, theta = pi/4 gives poles -0.707 +/- 0.707j and
            // damping 0.707.
            const double theta = (2.0 * i + 1.0) * std::numbers::pi / (2.0 * n);
            Roots& r = roots[count++];
            r.np = 2;
            r.p[0] = cd(-std::sin(theta), std::cos(theta));
            r.p[1] = std::conj(r.p[0]);
            r.k = 1.0;
            r.damping = std::sin(theta);
        }
        if (n % 2 == 1) {
            Roots& r = roots[count++];
            r.np = 1;
            r.p[0] = -1.0;
            r.k = 1.0;
            r.damping = 1.0;
        }

        if (hasGain(shape) && n > 0) {
            const bool symmetric = isSymmetricGainShape(shape);
            // Symmetric shapes split g: zeros at x p and poles at p / x with x = g^(1/2n), so the
            // DC gain is x^(2n) = g and high frequencies stay at 1. Otherwise the poles stay put
            // and x = g^(1/n). For n = 2 and g = 4: x = sqrt(2), and x^4 = 4.
            const double x = symmetric ? std::pow(std::sqrt(gain_), 1.0 / n) : std::pow(gain_, 1.0 / n);
            for (int s = 0; s < count; ++s) {
                Roots& r = roots[s];
                r.nz = r.np;
                for (int i = 0; i < r.np; ++i) {
                    r.z[i] = x * r.p[i];
                    if (symmetric)
                        r.p[i] /= x;
                }
            }
            if ((shape == Shape::Tilt || shape == Shape::TiltFixedCorner) && count > 0)
                roots[0].k /= std::sqrt(gain_);
        }

        // s -> 1/s swaps DC and high frequencies, turning the low-pass and low-shelf designs into
        // their high counterparts.
        if (transformsToHighPass(shape))
            for (int s = 0; s < count; ++s)
                toHighPass(roots[s]);

        if (transformsToBandPass(shape)) {
            const double beta = 1.0 / q_;
            Roots banded[kMaxSections];
            int m = 0;
            for (int s = 0; s < count && m < kMaxSections; ++s)
                m += toBandPass(roots[s], beta, banded + m);
            count = std::min(m, kMaxSections);
            for (int s = 0; s < count; ++s) {
                roots[s] = banded[s];
                // Every band section gets the same damping, kSqrtHalf / q, in place of its
                // Butterworth value.
                roots[s].damping = kSqrtHalf / q_;
            }
        }
    }

    sectionCount_ = count;
    for (int s = 0; s < count; ++s) {
        sections_[s] = BiquadPrototype {};
        toPolynomial(roots[s], sections_[s]);
    }

    // Q acts on the least damped section of every shape outside the band family.
    if (count > 0 && !isBand(shape) && shape != Shape::AllPass) {
        const double n = order_;
        // Orders between 1 and 2 blend from kSqrtHalf toward q: order 1.5 with q = 2 uses 0.7071 +
        // 0.5 * 1.2929 = 1.354.
        const double qUsed = n >= 2.0 ? q_ : kSqrtHalf + std::max(n - 1.0, 0.0) * (q_ - kSqrtHalf);
        BiquadPrototype& s0 = sections_[0];
        if (s0.isSecondOrder() && qUsed > 0.0) {
            // For a second-order Butterworth, a1 = 1.414; q = 2 gives f = 0.354 and a1 = 0.5. The
            // floor stops a1 near 0.0354, which is about Q 28.3 at the corner.
            const double f = kSqrtHalf / qUsed;
            s0.a1 = withFloor(s0.a1 * f);
            if (s0.b1 != 0.0)
                s0.b1 = withFloor(s0.b1 * f);
            s0.damping = std::max(s0.damping * f, kMinLinearCoefficient);
            s0.invalidate();
        }
    }
}

std::complex<double> AnalogFilterPrototype::response(double omega) const
{
    cd h = 1.0;
    for (int s = 0; s < sectionCount_; ++s)
        h *= sections_[s].response(omega);
    return h;
}

double AnalogFilterPrototype::magnitudeSquared(double omega) const
{
    double m = 1.0;
    for (int s = 0; s < sectionCount_; ++s)
        m *= sections_[s].magnitudeSquared(omega);
    return m;
}

void AnalogFilterPrototype::magnitudeSquared(const double* omegas, double* inOut, int count) const
{
    for (int s = 0; s < sectionCount_; ++s)
        sections_[s].updateCache();
    for (int i = 0; i < count; ++i)
        inOut[i] *= std::max(0.0, magnitudeSquared(omegas[i]));
}

void AnalogFilterPrototype::phase(const double* omegas, double* out, int count) const
{
    for (int i = 0; i < count; ++i) {
        double sum = 0.0;
        for (int s = 0; s < sectionCount_; ++s)
            sum += std::arg(sections_[s].response(omegas[i]));
        out[i] = wrapPhase(sum);
    }
}

// The inverse scale is ignored, and all kMaxSections sections are scaled, whether used or not.
void AnalogFilterPrototype::setFrequencyScale(double scale, double)
{
    for (int s = 0; s < kMaxSections; ++s)
        sections_[s].setScale(scale);
}

int BiquadPrototype::stationaryFrequencies(double* out) const
{
    updateCache();
    // d|H|^2/du = 0 with u = w^2: A u^2 + B u + C = 0.
    const double A = n2 * d1 - n1 * d2;
    const double B = 2.0 * (n2 * d0 - n0 * d2);
    const double C = n1 * d0 - n0 * d1;
    double roots[2];
    int n = 0;
    const double scaleRef = std::fabs(A) + std::fabs(B) + std::fabs(C);
    if (scaleRef == 0.0)
        return 0;
    if (std::fabs(A) <= 1e-14 * scaleRef) {
        if (B != 0.0)
            roots[n++] = -C / B;
    } else {
        const double disc = B * B - 4.0 * A * C;
        if (disc >= 0.0) {
            const double sq = std::sqrt(disc);
            // Numerically stable pair.
            const double qv = -0.5 * (B + std::copysign(sq, B));
            // Taking the roots as qv / A and C / qv avoids subtracting nearly equal numbers.
            roots[n++] = qv / A;
            if (qv != 0.0)
                roots[n++] = C / qv;
        }
    }
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (std::isfinite(roots[i]) && roots[i] > 0.0)
            out[k++] = std::sqrt(roots[i]) * scale;
    // Results come out ascending, and a double root is reported once.
    if (k == 2 && out[0] > out[1])
        std::swap(out[0], out[1]);
    if (k == 2 && out[0] == out[1])
        k = 1;
    return k;
}

} // namespace wave
