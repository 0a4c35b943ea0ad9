#pragma once
// A function of the display mapping of a continuous parameter and its inverse. Parameters refer to
// shared, immutable instances, so switching a mapping is one pointer store.

#include <cmath>

namespace params {

struct DisplayFunction
{
    double (*forward)(double);
    double (*inverse)(double);

    double apply(double x) const { return forward(x); }
    double invert(double y) const { return inverse(y); }

    static const DisplayFunction& identity()
    {
        static const DisplayFunction function { [](double x) { return x; }, [](double y) { return y; } };
        return function;
    }

    // 2^x and log2: frequencies held in octaves above 1 Hz.
    static const DisplayFunction& exp2()
    {
        static const DisplayFunction function { [](double x) { return std::exp2(x); },
            [](double y) { return std::log2(y); } };
        return function;
    }
};

} // namespace params
