#pragma once
// Windows for spectral analysis. Kaiser is computed for the length N + 1 and used for its first N points,
// w[n] = I0(2 beta / N * sqrt((N - n) n)) / I0(beta), with beta from the side-lobe attenuation A in dB:
// 0.12438 A + 0.783594 for A >= 60, 0.76609 (A - 13.26)^0.4 + 0.09834 (A - 13.26) from 13.26 on, 0 below.

#include <vector>

namespace analysis {

namespace spectrum_window {

enum class Type
{
    Rectangular,
    Hann,
    Hamming,
    Kaiser,
};

double kaiserBeta(double attenuationDb);
// The modified Bessel function of the first kind, order 0 (power series to a relative 1e-9).
double besselI0(double x);
// n window values of the given type (attenuation only for Kaiser).
std::vector<float> make(Type type, int n, double attenuationDb = 120.0);

} // namespace spectrum_window

} // namespace analysis
