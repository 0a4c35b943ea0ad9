#pragma once
// What the spectrum analyzer of the display shows ("Analyzer Mode").

#include <cstdint>

namespace params {

enum class AnalyzerMode : int32_t
{
    Off = 0,
    PrePost = 1, // "Pre+Post": the spectra before and after processing
    ReverbPost = 2, // "Reverb+Post": the spectrum after processing with the reverb decay curves
};

} // namespace params
