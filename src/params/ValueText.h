#pragma once
// The number and value formatters that every parameter text goes through, the reader of decimal
// numbers used by all parsers, and musical note names.
//
// [any-thread] All functions are pure; they allocate (std::string) and so stay off the audio thread.

#include <string>
#include <string_view>

namespace params {

namespace ValueText {

// Prints x with a printf-style format for one double, or with the significant-digit form
// "*" ["+"] N rest: N decimals at most, one fewer for each power of ten the magnitude reaches (so
// "*3f" prints 5.123, 12.34, 123.4 and 1234). Infinities print as "INF" and "-INF"; a sign in front
// of a text without any digit but 0 is removed (negative zero prints as 0.00).
std::string formatNumber(std::string_view format, double x);

// Frequency in Hz: three decimals below 100 Hz, two below 1 kHz, one below 10 kHz, none above.
std::string formatFrequency(double hz);

// Level in dB with an explicit sign and two decimals ("+3.00", "0.00"); below -179.9 dB "-INF".
std::string formatLevel(double dB);

// The same with `decimals` significant decimals ("*+Nf"), as the editor's displays show levels.
std::string formatLevel(double dB, int decimals);

// Time in ms: "250.0 ms" below one second, "1.500 sec" from one second on. The text is complete.
std::string formatTime(double ms);

// Reads a decimal number (optional sign, digits with an optional point, optional exponent) starting
// at `pos`. On success stores it, moves `pos` behind it and returns true; otherwise leaves both.
bool readNumber(std::string_view text, size_t& pos, double& number);

// Reads a note name: letter A-G (either case), optional "#" or "b", optional octave (4 when absent),
// optional cents. Surrounding spaces are allowed; anything else fails. The result is the log2 of
// the frequency (A4 = 440 Hz gives 8.78136).
bool parseNoteName(std::string_view text, double& log2Hz);

// The note name of a value in semitones (MIDI note numbers, 69 = A4): name, octave, a space and the
// rounded cents with sign ("A4 +00", "C#3 -12").
std::string noteNameText(double semitones);

// log2 of the frequency of MIDI note 69 (A4, 440 Hz).
constexpr double kLog2A4 = 8.78136;

} // namespace ValueText

} // namespace params
