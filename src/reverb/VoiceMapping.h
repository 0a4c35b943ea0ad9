#pragma once
// The formulas that turn the macro controls (Space, Decay Rate, Brightness, Character, Distance,
// Stereo Width) into the targets of one reverb voice. Pure functions of the control values and the
// voice index, so that they can be checked against worked values without a graph.

#include <array>

namespace rv {

namespace VoiceMapping {

constexpr int kLines = 16;

struct Controls
{
    float space = 0.5f; // S, 0 ... 1
    float decayRate = 0.0f; // r, -1 ... 1
    float brightness = 0.5f; // B, 0 ... 1
    float character = 0.3f; // C, 0 ... 1
    float distance = 0.5f; // D, 0 ... 1
    float width = 0.7f; // W, 0 ... 1.2
    bool stereo = true;
};

// Space time T_S in ms (200 ... 10000).
float spaceTime(float space);

struct DecayTimes
{
    float fdn16, taps, fdn2; // ms
};
DecayTimes decayTimes(const Controls& c);

// Early-reflection length in ms.
float earlyLength(float space);

// FDN16 line delays in ms (before clamping to each line's maximum).
std::array<float, kLines> fdn16Delays(const Controls& c, int voice);

struct Modulation
{
    std::array<float, kLines> fdn16Depth; // ms (even lines only are modulated)
    float fdn16Rate; // Hz
    float tapsRate; // Hz
    float tapsDepthLimit; // ms, before the per-line min with L_j - 0.1
};
Modulation modulation(float character);

struct Fdn2Settings
{
    std::array<float, 2> delays; // ms
    std::array<float, 2> shelfGainDb; // in-loop shelves
    float tapsPremixGain; // pre-mixer gain of TAPS line 4
};
Fdn2Settings fdn2Settings(float space, int voice);

struct InputFilters
{
    float eq3GainDb;
    float eq0Frequency, eq0Q;
    float eq1Frequency, eq1Q;
    float eq2Frequency, eq2Q;
    float eq4Frequency, eq4Q;
    float eq5Frequency;
    std::array<float, 4> shelfFrequency; // octaves, the four FDN16 shelf settings
    std::array<float, 4> shelfGainDb;
};
InputFilters inputFilters(const Controls& c);

struct OutputGains
{
    float fdn2, taps; // voice mixer
    float d0Diffusion, d0Size; // input diffuser
};
OutputGains outputGains(const Controls& c, int voice, float fdn16Decay);

struct Width
{
    float h, x; // own and cross gains (x already signed for the voice)
    float fdn16Own, fdn16Cross;
    float fdn2Own, fdn2Cross;
    float inputSide;
    float outputMid, outputSide;
};
Width width(const Controls& c, int voice);

struct TapCoefficients
{
    int zoneG, zoneM;
    float crossLineDelay; // ms
    std::array<float, kLines> input, ownEarly, ownLate, cross, otherEarly, otherLate;
};
// tapDelays: the TAPS line delays of this voice (ms).
TapCoefficients tapCoefficients(const Controls& c, int voice, const Width& w, const float* tapDelays);

// Tables of the voice structure.
extern const float kFdn16MaxDelays[2][kLines];
extern const float kFdn2MaxDelays[2][2];
extern const float kFdn2DelayFactors[2][2];
extern const float kFdn2OutputGains[2][2];
extern const float kFdn2ShelfHz[2][2];
extern const float kTapDelays[2][kLines];
extern const float kTapSigns[2][kLines];
extern const float kFdn16AllPassHz[2][4];
extern const float kFdn16ShelfHz[4];
extern const float kFdn16ShelfDb[4];
extern const int kFdn16ShelfPairs[2][4][2];
extern const float kFdn16BaseDelays[kLines]; // delays at base index 9 (modulation depth limits)

} // namespace VoiceMapping

} // namespace rv
