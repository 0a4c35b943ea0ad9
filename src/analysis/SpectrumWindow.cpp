/*
 * Computes window coefficients. make fills a vector with the chosen shape; for Kaiser it takes
 * beta from kaiserBeta and divides each point by besselI0(beta), so for even n the middle point i
 * = n/2 is exactly 1.
 */
#include "analysis/SpectrumWindow.h"

#include <cmath>
#include <numbers>

namespace analysis {

namespace spectrum_window {

double kaiserBeta(double a)
{
    // For the analyzer's 120 dB, beta = 0.12438 x 120 + 0.783594 ≈ 15.71.
    if (a >= 60.0)
        return 0.12438 * a + 0.783594;
    if (a >= 13.26)
        return 0.76609 * std::pow(a - 13.26, 0.4) + 0.09834 * (a - 13.26);
    return 0.0;
}

double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    // Sums (x²/4)^k / (k!)²: each term is the previous one times q / k². It stops once a term
    // falls below 1e-9 of the sum or after 499 terms; x = 0 gives 1.
    const double q = x * x / 4.0;
    for (int k = 1; k < 500; ++k) {
        term *= q / (double(k) * double(k));
        sum += term;
        if (term < 1e-9 * sum)
            break;
    }
    return sum;
}

std::vector<float> make(Type type, int n, double attenuationDb)
{
    // A non-positive n gives an empty vector, and no loop below runs.
    std::vector<float> w(static_cast<size_t>(n > 0 ? n : 0), 1.0f);
    const double twoPi = 2.0 * std::numbers::pi;
    switch (type) {
    case Type::Rectangular:
        break;
    case Type::Hann:
        for (int i = 0; i < n; ++i)
            w[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(twoPi * i / n));
        break;
    case Type::Hamming:
        for (int i = 0; i < n; ++i)
            w[static_cast<size_t>(i)] = static_cast<float>(0.54 - 0.46 * std::cos(twoPi * i / n));
        break;
    case Type::Kaiser: {
        const double beta = kaiserBeta(attenuationDb);
        const double norm = besselI0(beta);
        for (int i = 0; i < n; ++i) {
            // At i = 0 the argument is 0, giving the edge value 1 / I0(beta); at i = n/2 it is
            // beta, giving 1.
            const double arg = 2.0 * beta / n * std::sqrt(double(n - i) * double(i));
            w[static_cast<size_t>(i)] = static_cast<float>(besselI0(arg) / norm);
        }
        break;
    }
    }
    return w;
}

} // namespace spectrum_window

} // namespace analysis
