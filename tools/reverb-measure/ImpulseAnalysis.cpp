/*
 * Measures impulse responses. octaveBand isolates one octave with cascaded Butterworth sections,
 * and rt60 fits a line to the Schroeder energy decay curve. echoDensityTime scans short windows
 * for the point where the response begins to look like noise, and correlation compares two
 * channels. The functions share no state.
 */
#include "ImpulseAnalysis.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {
constexpr double kPi = 3.14159265358979323846;

struct Biquad
{
    // Transposed direct form II: z1 and z2 carry state between samples, so a filter must run over
    // its samples in order and serve only one signal.
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Second-order Butterworth low- or high-pass (bilinear, prewarped).
Biquad butterworth(double hz, double sampleRate, bool highPass)
{
    // Prewarped bilinear transform; holding the cutoff below 0.49 of the rate keeps tan finite,
    // which clamps the 8 kHz band's upper edge at low rates.
    const double k = std::tan(kPi * std::min(hz, sampleRate * 0.49) / sampleRate);
    const double q = std::sqrt(2.0);
    const double d = 1.0 + q * k + k * k;
    Biquad f {};
    if (highPass) {
        f.b0 = 1.0 / d;
        f.b1 = -2.0 / d;
        f.b2 = 1.0 / d;
    } else {
        f.b0 = k * k / d;
        f.b1 = 2.0 * k * k / d;
        f.b2 = k * k / d;
    }
    f.a1 = 2.0 * (k * k - 1.0) / d;
    f.a2 = (1.0 - q * k + k * k) / d;
    return f;
}
} // namespace

const std::vector<double>& octaveCentres()
{
    static const std::vector<double> c = { 125, 250, 500, 1000, 2000, 4000, 8000 };
    return c;
}

std::vector<double> octaveBand(const std::vector<float>& x, double centreHz, double sampleRate)
{
    // Edges lie half an octave either side of the centre, e.g. 707 to 1414 Hz for 1 kHz; two
    // high-pass and two low-pass sections give fourth-order slopes on each side.
    const double lo = centreHz / std::sqrt(2.0), hi = centreHz * std::sqrt(2.0);
    Biquad h1 = butterworth(lo, sampleRate, true), h2 = butterworth(lo, sampleRate, true);
    Biquad l1 = butterworth(hi, sampleRate, false), l2 = butterworth(hi, sampleRate, false);
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = l2.run(l1.run(h2.run(h1.run(x[i]))));
    return y;
}

double rt60(const std::vector<double>& x, double sampleRate)
{
    const size_t n = x.size();
    std::vector<double> edc(n);
    double acc = 0.0;
    // Backward integration: edc[i] is the energy from sample i to the end, so edc[0] equals the
    // total in acc.
    for (size_t i = n; i-- > 0;) {
        acc += x[i] * x[i];
        edc[i] = acc;
    }
    if (acc <= 0.0)
        return 0.0;
    // Start at the peak of the band's energy arrival, fit from -5 to -35 dB below the total.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    bool reached = false;
    for (size_t i = 0; i < n; ++i) {
        // Level relative to the total energy; the floor avoids log10(0) after the last non-zero
        // sample.
        const double db = 10.0 * std::log10(std::max(edc[i] / acc, 1e-30));
        if (db > -5.0)
            continue;
        if (db < -35.0) {
            reached = true;
            break;
        }
        const double t = static_cast<double>(i) / sampleRate;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }
    if (!reached || count < 2)
        return 0.0;
    // Least-squares slope in dB per second; a slope of -20 dB/s gives 60 / 20 = 3 s.
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return slope < 0.0 ? -60.0 / slope : 0.0;
}

double echoDensityTime(const std::vector<float>& x, double sampleRate, double level)
{
    // At 48 kHz the window is 960 samples and the hop 120 (2.5 ms).
    const int window = static_cast<int>(0.02 * sampleRate);
    const int hop = std::max(1, window / 8);
    const double gaussianOutside = std::erfc(1.0 / std::sqrt(2.0)); // 0.3173
    for (int start = 0; start + window <= static_cast<int>(x.size()); start += hop) {
        double e = 0.0;
        for (int i = 0; i < window; ++i)
            e += static_cast<double>(x[static_cast<size_t>(start + i)]) * x[static_cast<size_t>(start + i)];
        const double sigma = std::sqrt(e / window);
        if (sigma <= 0.0)
            continue;
        int outside = 0;
        for (int i = 0; i < window; ++i)
            outside += std::fabs(x[static_cast<size_t>(start + i)]) > sigma;
        // The fraction of samples above the window's RMS, divided by the fraction expected for
        // Gaussian noise, so noise scores about 1 and a few isolated peaks score lower.
        const double density = static_cast<double>(outside) / window / gaussianOutside;
        if (density >= level)
            return (start + window / 2) / sampleRate;
    }
    return -1.0;
}

double correlation(const std::vector<float>& a, const std::vector<float>& b, double sampleRate, double fromSeconds)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = static_cast<size_t>(fromSeconds * sampleRate); i < a.size() && i < b.size(); ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    // The result lies between -1 and 1, and is 0 when either channel is silent over the range.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace measure
