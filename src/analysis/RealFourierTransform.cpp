#include "analysis/RealFourierTransform.h"

#include <cmath>
#include <numbers>

namespace analysis {

RealFourierTransform::RealFourierTransform(int size)
{
    setSize(size);
}

void RealFourierTransform::setSize(int size)
{
    int n = 4;
    while (n < size && n < (1 << 24))
        n *= 2;
    if (n == n_)
        return;
    n_ = n;
    m_ = n / 2;
    int bits = 0;
    while ((1 << bits) < m_)
        ++bits;
    bitReverse_.resize(static_cast<size_t>(m_));
    for (int i = 0; i < m_; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        bitReverse_[static_cast<size_t>(i)] = r;
    }
    stageCos_.clear();
    stageSin_.clear();
    for (int half = 4; half < m_; half *= 2)
        for (int k = 0; k < half; ++k) {
            // The same angle, and so the same float, as index k (m / 2 h) of a table over m.
            const int j = k * (m_ / (2 * half));
            const double a = -2.0 * std::numbers::pi * j / m_;
            stageCos_.push_back(static_cast<float>(std::cos(a)));
            stageSin_.push_back(static_cast<float>(std::sin(a)));
        }
    splitCos_.resize(static_cast<size_t>(m_) / 2 + 1);
    splitSin_.resize(static_cast<size_t>(m_) / 2 + 1);
    for (int k = 0; k <= m_ / 2; ++k) {
        const double a = -2.0 * std::numbers::pi * k / n_;
        splitCos_[static_cast<size_t>(k)] = static_cast<float>(std::cos(a));
        splitSin_[static_cast<size_t>(k)] = static_cast<float>(std::sin(a));
    }
    workRe_.assign(static_cast<size_t>(m_), 0.0f);
    workIm_.assign(static_cast<size_t>(m_), 0.0f);
}

void RealFourierTransform::transform(const float* in, float* re, float* im)
{
    const int m = m_;
    float* zr = workRe_.data();
    float* zi = workIm_.data();
    // Pack even samples as real, odd ones as imaginary parts, in bit-reversed order.
    for (int k = 0; k < m; ++k) {
        const int r = bitReverse_[static_cast<size_t>(k)];
        zr[r] = in[2 * k];
        zi[r] = in[2 * k + 1];
    }
    // The first two stages as one radix-4 pass (butterflies of spans 1 and 2).
    for (int j = 0; j + 3 < m; j += 4) {
        const float ar = zr[j] + zr[j + 1], ai = zi[j] + zi[j + 1];
        const float br = zr[j] - zr[j + 1], bi = zi[j] - zi[j + 1];
        const float cr = zr[j + 2] + zr[j + 3], ci = zi[j + 2] + zi[j + 3];
        const float dr = zr[j + 2] - zr[j + 3], di = zi[j + 2] - zi[j + 3];
        zr[j] = ar + cr;
        zi[j] = ai + ci;
        zr[j + 2] = ar - cr;
        zi[j + 2] = ai - ci;
        // d times -i
        zr[j + 1] = br + di;
        zi[j + 1] = bi - dr;
        zr[j + 3] = br - di;
        zi[j + 3] = bi + dr;
    }
    if (m == 2) {
        const float ar = zr[0], ai = zi[0];
        zr[0] = ar + zr[1];
        zi[0] = ai + zi[1];
        zr[1] = ar - zr[1];
        zi[1] = ai - zi[1];
    }
    // Remaining radix-2 stages; the inner loop runs over contiguous factors and values, and vectorises.
    for (int half = 4; half < m; half *= 2) {
        const float* __restrict wr = stageCos_.data() + (half - 4);
        const float* __restrict wi = stageSin_.data() + (half - 4);
        for (int start = 0; start < m; start += 2 * half) {
            float* __restrict ar = zr + start;
            float* __restrict ai = zi + start;
            float* __restrict br = zr + start + half;
            float* __restrict bi = zi + start + half;
            for (int k = 0; k < half; ++k) {
                const float tr = br[k] * wr[k] - bi[k] * wi[k];
                const float ti = br[k] * wi[k] + bi[k] * wr[k];
                br[k] = ar[k] - tr;
                bi[k] = ai[k] - ti;
                ar[k] += tr;
                ai[k] += ti;
            }
        }
    }
    // Split the packed transform into the real spectrum.
    re[0] = zr[0] + zi[0];
    im[0] = 0.0f;
    re[m] = zr[0] - zi[0];
    im[m] = 0.0f;
    for (int k = 1; k <= m / 2; ++k) {
        const int j = m - k;
        // E = (Z[k] + conj Z[j]) / 2, O = (Z[k] - conj Z[j]) / 2i
        const float er = 0.5f * (zr[k] + zr[j]);
        const float ei = 0.5f * (zi[k] - zi[j]);
        const float or_ = 0.5f * (zi[k] + zi[j]);
        const float oi = -0.5f * (zr[k] - zr[j]);
        const float wr = splitCos_[static_cast<size_t>(k)];
        const float wi = splitSin_[static_cast<size_t>(k)];
        const float tr = or_ * wr - oi * wi;
        const float ti = or_ * wi + oi * wr;
        re[k] = er + tr;
        im[k] = ei + ti;
        // X[m - k] = conj(E) - conj(W^k O) rotated: W^(m-k) = -conj(W^k)
        re[j] = er - tr;
        im[j] = -ei + ti;
    }
}

} // namespace analysis
