#include "params/VeroDisplayCurves.h"

#include <algorithm>
#include <cmath>

namespace params {

namespace VeroDisplayCurves {

namespace {

// Piecewise linear through x = 0, 0.1, ... 1 and the given y values (rising from 0 to 1); flat
// outside. The inverse uses the same points.
constexpr int kPointCount = 11;
constexpr double kPointSpacing = 0.1;

double throughPoints(const double (&y)[kPointCount], double x)
{
    if (std::isnan(x))
        return x;
    if (x <= 0.0)
        return y[0];
    const double position = x / kPointSpacing;
    if (position >= kPointCount - 1)
        return y[kPointCount - 1];
    const int i = static_cast<int>(position);
    const double t = position - i;
    return y[i] + t * (y[i + 1] - y[i]);
}

double backThroughPoints(const double (&y)[kPointCount], double value)
{
    if (std::isnan(value))
        return value;
    if (value <= y[0])
        return 0.0;
    for (int i = 0; i < kPointCount - 1; ++i)
        if (value <= y[i + 1])
            return (i + (value - y[i]) / (y[i + 1] - y[i])) * kPointSpacing;
    return (kPointCount - 1) * kPointSpacing;
}

// 200, 400, 750, 1250, 1850, 2500, 3200, 4000, 5200, 7000 and 10000 ms, as (ms - 200) / 9800.
constexpr double kSpacePoints[kPointCount]
    = { 0.0, 0.0204082, 0.0561224, 0.1071429, 0.1683673, 0.2346939, 0.3061224, 0.3877551, 0.5102041, 0.6938776, 1.0 };
// 0, 1, 5, 15, 30, 50, 90, 150, 230, 350 and 500 ms, as ms / 500.
constexpr double kPredelayPoints[kPointCount] = { 0.0, 0.002, 0.01, 0.03, 0.06, 0.1, 0.18, 0.3, 0.46, 0.7, 1.0 };

// Level: y = (x + 1) / 2 is linear in dB from y = 0.2 (-21.6 dB) to 1 (+36 dB), 72 dB per unit of y,
// and a square law in gain below, which meets it at y = 0.2.
constexpr double kLevelJoinY = 0.2;
constexpr double kLevelJoinDB = -21.6;
constexpr double kLevelDBPerY = 72.0;
constexpr double kLevelSquareFactor = 2.0794094; // gain = y^2 * this below the join
constexpr double kLevelJoinGain = 0.083176374; // 0.2^2 * kLevelSquareFactor = -21.6 dB
constexpr double kLevelInverseSquare = 12.022645; // x = sqrt(gain * this) * 0.4 - 1 below the join
constexpr double kFloorDB = -180.0;

double levelToDB(double x)
{
    const double y = (x + 1.0) * 0.5;
    if (y >= kLevelJoinY)
        return (y - kLevelJoinY) * kLevelDBPerY + kLevelJoinDB;
    const double gain = std::max(y, 0.0) * std::max(y, 0.0) * kLevelSquareFactor;
    return 20.0 * std::log10(gain); // -inf at x = -1
}

double levelFromDB(double dB)
{
    if (std::isnan(dB))
        return dB;
    return gainToLevel(std::pow(10.0, dB / 20.0));
}

// Q curves: base^(2x - 1), so 0.5 is Q 1. The inverse is ln(Q) / (2 ln base) + 0.5.
double q20(double x)
{
    return std::pow(20.0, 2.0 * x - 1.0);
}
double q20Inverse(double q)
{
    return std::log(q) / (2.0 * std::log(20.0)) + 0.5;
}
double q20Capped(double x)
{
    return q20(std::min(x, 0.5));
}
double q20CappedInverse(double q)
{
    return q20Inverse(std::min(q, 1.0));
}
double q40(double x)
{
    return std::pow(40.0, 2.0 * x - 1.0);
}
double q40Inverse(double q)
{
    return std::log(q) / (2.0 * std::log(40.0)) + 0.5;
}

} // namespace

double levelToGain(double x)
{
    const double y = (x + 1.0) * 0.5;
    if (y >= kLevelJoinY)
        return std::pow(10.0, ((y - kLevelJoinY) * kLevelDBPerY + kLevelJoinDB) / 20.0);
    return std::max(y, 0.0) * std::max(y, 0.0) * kLevelSquareFactor;
}

double gainToLevel(double gain)
{
    if (std::isnan(gain))
        return gain;
    if (gain >= kLevelJoinGain) {
        const double dB = gain > 1e-10 ? std::max(20.0 * std::log10(gain), kFloorDB) : kFloorDB;
        const double y = (dB - kLevelJoinDB) / kLevelDBPerY + kLevelJoinY;
        return 2.0 * y - 1.0; // (dB + 21.6) / 36 + 0.4 - 1
    }
    return std::sqrt(std::max(gain, 0.0) * kLevelInverseSquare) * 0.4 - 1.0;
}

const DisplayFunction& space()
{
    static const DisplayFunction function { [](double x) { return throughPoints(kSpacePoints, x); },
        [](double p) { return backThroughPoints(kSpacePoints, p); } };
    return function;
}

const DisplayFunction& predelay()
{
    static const DisplayFunction function { [](double x) { return throughPoints(kPredelayPoints, x); },
        [](double r) { return backThroughPoints(kPredelayPoints, r); } };
    return function;
}

const DisplayFunction& level()
{
    static const DisplayFunction function { &levelToDB, &levelFromDB };
    return function;
}

const DisplayFunction& rate()
{
    static const DisplayFunction function { [](double x) { return 100.0 * std::exp2(x); },
        [](double percent) { return std::log2(percent / 100.0); } };
    return function;
}

const DisplayFunction& decayEQQ()
{
    static const DisplayFunction function { &q20Capped, &q20CappedInverse };
    return function;
}

const DisplayFunction& postEQQ()
{
    static const DisplayFunction function { &q40, &q40Inverse };
    return function;
}

const DisplayFunction& postEQQBand()
{
    static const DisplayFunction function { &q20, &q20Inverse };
    return function;
}

const DisplayFunction& postEQQShelf()
{
    return decayEQQ();
}

} // namespace VeroDisplayCurves

} // namespace params
