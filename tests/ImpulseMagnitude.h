#pragma once
// The magnitude of a measured impulse response, for the tests that compare a filter with its design.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace test {

// |H|^2 of an impulse response at omega (radians per sample); the rotation is renormalised every
// 1024 steps so long responses keep their accuracy.
inline double squaredMagnitudeAt(const std::vector<float>& h, double omega)
{
    const std::complex<double> step = std::polar(1.0, -omega);
    std::complex<double> rot = 1.0, sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n) {
        sum += static_cast<double>(h[n]) * rot;
        rot *= step;
        if ((n & 1023) == 1023)
            rot /= std::abs(rot);
    }
    return std::norm(sum);
}

// A squared magnitude in dB, with a floor far below anything measured.
inline double squaredToDb(double squared)
{
    return 10.0 * std::log10(std::max(squared, 1e-30));
}

} // namespace test
