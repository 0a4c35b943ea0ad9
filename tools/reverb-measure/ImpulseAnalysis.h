#pragma once
// Measurements on a rendered impulse response: reverberation time per octave band by Schroeder
// backward integration, the build-up of echo density, and the correlation between two channels.

#include <vector>

namespace measure {

// Centre frequencies of the octave bands measured (Hz).
const std::vector<double>& octaveCentres();

// The response filtered to one octave band (fourth-order band-pass around the centre).
std::vector<double> octaveBand(const std::vector<float>& x, double centreHz, double sampleRate);

// RT60 in seconds from the energy decay curve of x: a line fitted from -5 dB to -35 dB (T30),
// extrapolated to 60 dB. 0 when the curve never falls 35 dB.
double rt60(const std::vector<double>& x, double sampleRate);

// The time (seconds) at which the normalised echo density of x (20 ms windows) first reaches
// `level` (1 is Gaussian noise).
double echoDensityTime(const std::vector<float>& x, double sampleRate, double level);

// Normalised zero-lag correlation of a and b from `fromSeconds` on.
double correlation(const std::vector<float>& a, const std::vector<float>& b, double sampleRate, double fromSeconds);

} // namespace measure
