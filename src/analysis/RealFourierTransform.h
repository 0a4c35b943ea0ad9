#pragma once
// A real fast Fourier transform of a power-of-two size N in 32-bit floats: the N real samples are
// packed into N/2 complex values, transformed by an iterative radix-2 complex transform and split into
// the N/2 + 1 bins of the real spectrum, X[k] = sum x[n] e^(-2 pi i k n / N). Tables are built by
// setSize; transform allocates nothing.

#include <vector>

namespace analysis {

class RealFourierTransform
{
public:
    explicit RealFourierTransform(int size = 2048);

    // [main-thread] size: a power of two, at least 4 (smaller or other values take the next power of two).
    void setSize(int size);
    int size() const { return n_; }

    // in: size() samples; re and im: size() / 2 + 1 values each.
    void transform(const float* in, float* re, float* im);

private:
    int n_ = 0;
    int m_ = 0; // complex size, n_ / 2
    std::vector<int> bitReverse_;
    // e^(-2 pi i k / (2 h)), k < h, for each radix-2 stage of half span h = 4, 8, ... m / 2 in turn, so
    // that each stage reads its factors one after another (from offset h - 4).
    std::vector<float> stageCos_, stageSin_;
    std::vector<float> splitCos_, splitSin_; // e^(-2 pi i k / n), k <= m / 2
    std::vector<float> workRe_, workIm_;
};

} // namespace analysis
