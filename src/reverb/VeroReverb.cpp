/*
 * Builds a two-voice reverb and maps six macro controls onto its parts. Each Voice chains
 * diffusers and input filters into early reflections and three delay networks: a 16-line loop, a
 * 2-line loop and a 16-line tap network. Mixers collect their outputs. The constructor adds cross
 * columns so that each voice's networks also hear the other voice. Each setter clamps its control
 * into controls_ and reruns only the mappings that read it. Each mapping derives values from
 * controls_ and writes them into both voices.
 */
#include "reverb/VeroReverb.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "wave/Environment.h"

using wave::AnalogFilterPrototype;

namespace rv {

namespace {
using namespace VoiceMapping;
using Shape = AnalogFilterPrototype::Shape;

constexpr float kVoiceRatio[2] = { 2.341647f, 1.643172f };
constexpr float kD1Size[2] = { 6.3f, 6.6f };
constexpr float kD2Size[2] = { 30.7f, 30.3f };
constexpr float kD3Size[2] = { 19.5f, 18.5f };
constexpr float kD1Diffusion = 0.6f, kD2Diffusion = 0.7f, kD3Diffusion = 0.5f;
constexpr float kLowShelfOctaves = 7.643856f; // 200 Hz
constexpr float kLowShelfQ = 0.3f;
constexpr float kAllPassOctaves = 4.392318f; // 21 Hz
constexpr float kCrossLineMaxMs = 190.0f;
// The early reflections begin fading at 0.6 of their length, by the factor 0.1.
constexpr float kErFadeStart = 0.6f, kErFadeFactor = 0.1f;
constexpr int kErSeedBase = 68;
constexpr float kInvertAbove = 11.688251f; // 3300 Hz: all-passes above it are inverted
constexpr int kLevelMono = 0;
// Both loop networks use feedback mode, an input column and interpolated reads. The tap network
// uses only interpolated reads.
constexpr int kFdn16Options = FeedbackDelayNetwork::kFeedbackMode | FeedbackDelayNetwork::kInputColumn
    | FeedbackDelayNetwork::kLinearInterpolation;
constexpr int kTapsOptions = FeedbackDelayNetwork::kLinearInterpolation;
constexpr float kPremixEqGain = 0.5f, kPremixErGain = 0.5f;
constexpr int kPremixTapLine = 4;
constexpr float kTapOutputGain = 0.5f;
} // namespace

// k is 0 or 1. It selects each voice's row in every per-voice table and its early-reflection seed.
VeroReverb::Voice::Voice(wave::Environment* env, int k)
    : index(k)
    , d0(env)
    , d1(env)
    , d2(env)
    , d3(env)
    , eq0(env, Shape::HighCut, 1.0f)
    , eq1(env, Shape::HighCut, 1.0f)
    , eq2(env, Shape::HighCut, 1.0f)
    , eq3(env, Shape::LowShelf, 1.0f)
    , eq4(env, Shape::HighCut, 0.0f)
    , eq5(env, Shape::HighCut, 1.0f)
    , allPass(env, Shape::AllPass, 0.0f)
    , early(env)
    , crossLine(env, kCrossLineMaxMs)
    , fdn16(env, kLines, kFdn16MaxDelays[k], kFdn16Options)
    , fdn16Eq(env)
    , fdn16Matrix(env, kLines)
    , fdn2(env, 2, kFdn2MaxDelays[k], kFdn16Options)
    , fdn2Eq(env)
    , fdn2Matrix(env, 2)
    , taps(env, kLines, kTapDelays[k], kTapsOptions)
    , preMixer(env, 3, -1.0f, 3.0f)
    , voiceMixer(env, 2, -1.0f, 3.0f)
{
    // All four diffusers share the voice's delay ratio. D0 gets no size or diffusion here, because
    // applyOutputGains sets them.
    for (Diffuser* d : { &d0, &d1, &d2, &d3 })
        d->delayRatio = kVoiceRatio[k];
    d1.size = kD1Size[k];
    d1.diffusion = kD1Diffusion;
    d2.size = kD2Size[k];
    d2.diffusion = kD2Diffusion;
    d3.size = kD3Size[k];
    d3.diffusion = kD3Diffusion;
    eq3.frequency = kLowShelfOctaves;
    eq3.q = kLowShelfQ;
    allPass.frequency = kAllPassOctaves;
    early.fadeStart = kErFadeStart;
    early.fadeFactor = kErFadeFactor;
    // Seeds 68 and 69 give the two voices different tap patterns.
    early.generateTaps(kErSeedBase + k);

    // Input side: D0 -> EQ3 -> EQ0 (main), D0 -> EQ1 (early taps), D0 -> EQ2 -> D1 (later taps).
    eq3.setInput(&d0);
    eq0.setInput(&eq3);
    eq1.setInput(&d0);
    eq2.setInput(&d0);
    d1.setSource(&eq2);
    // EQ0 -> early reflections; EQ0 -> all-pass -> EQ4 -> D2 -> cross line.
    early.setInput(&eq0);
    allPass.setInput(&eq0);
    eq4.setInput(&allPass);
    d2.setSource(&eq4);
    crossLine.setInput(&d2);
    // The pre-mixer: EQ0, the first early output and tap line 4, then D3 -> EQ5 into FDN2.
    preMixer.setInput(0, &eq0);
    preMixer.setInput(1, &early.output(0));
    preMixer.setInput(2, &taps.lineOutputs().output(kPremixTapLine));
    preMixer.gain(0).setTarget(kPremixEqGain, 0.0f);
    preMixer.gain(1).setTarget(kPremixErGain, 0.0f);
    d3.setSource(&preMixer);
    eq5.setInput(&d3);

    // FDN16: input EQ4, column 0 its own matrix (the other voice's matrix is added later).
    fdn16.setInput(&eq4);
    fdn16Matrix.setInputs(&fdn16.lineOutputs());
    // The own matrix becomes column 0. The VeroReverb constructor later adds the other voice's
    // matrix as column 1, matching applyWidth's indices.
    fdn16.addColumn(&fdn16Matrix, false);
    for (int s = 0; s < 8; ++s) {
        fdn16Shelves[static_cast<size_t>(s)] = std::make_unique<rv::LoopSection>(env, rv::LoopSection::Kind::HighShelf);
        fdn16.line(2 * s).loopFilter = fdn16Shelves[static_cast<size_t>(s)].get();
        fdn16.line(2 * s).modulation = true;
    }
    for (int a = 0; a < 4; ++a) {
        auto& ap = fdn16AllPasses[static_cast<size_t>(a)];
        ap = std::make_unique<rv::LoopSection>(env, rv::LoopSection::Kind::AllPass);
        const float hz = kFdn16AllPassHz[k][a];
        // A table frequency of 0 marks an unused all-pass, which stays disabled.
        ap->enabled = hz != 0.0f;
        if (hz != 0.0f) {
            const float oct = std::log2(hz);
            ap->frequency.setTarget(oct, 0.0f);
            // For example, 5000 Hz is log2 ≈ 12.29, which is above 11.688, so that all-pass is
            // inverted; 1000 Hz (≈ 9.97) is not.
            ap->invert = oct > kInvertAbove;
        }
        fdn16.line(4 * a + 1).loopFilter = ap.get();
    }
    fdn16Eq.attach(&fdn16);

    // FDN2: input EQ5, column 0 its own matrix, an in-loop shelf per line.
    fdn2.setInput(&eq5);
    fdn2Matrix.setInputs(&fdn2.lineOutputs());
    fdn2.addColumn(&fdn2Matrix, false);
    for (int j = 0; j < 2; ++j) {
        auto& sh = fdn2Shelves[static_cast<size_t>(j)];
        sh = std::make_unique<rv::LoopSection>(env, rv::LoopSection::Kind::HighShelf);
        sh->frequency.setTarget(std::log2(kFdn2ShelfHz[k][j]), 0.0f);
        fdn2.line(j).loopFilter = sh.get();
        fdn2.outputGain(j).setTarget(kFdn2OutputGains[k][j], 0.0f);
    }
    fdn2Eq.attach(&fdn2);

    // TAPS: column 0 the diffused input (EQ1 for lines 0-3, D1 for the rest), column 1 the own early
    // reflections (tiled), column 2 the own FDN16 matrix in reverse order.
    std::vector<wave::Producer*> direct;
    for (int j = 0; j < kLines; ++j) {
        direct.push_back(j < 4 ? static_cast<wave::Producer*>(&eq1) : static_cast<wave::Producer*>(&d1));
        taps.line(j).delayTime = kTapDelays[k][j];
        taps.line(j).modulation = true;
        // Each line's output gain is 0.5 with that voice's table sign.
        taps.outputGain(j).setTarget(kTapOutputGain * kTapSigns[k][j], 0.0f);
    }
    // The own columns come first as 0–2. The constructor below appends the cross line, the other
    // voice's early reflections and its matrix as 3–5, the indices applyTapCoefficients writes.
    taps.addColumn(direct);
    taps.addColumn(&early, false);
    taps.addColumn(&fdn16Matrix, true);

    voiceMixer.setInput(0, &taps);
    voiceMixer.setInput(1, &fdn2);
}

VeroReverb::VeroReverb(wave::Environment* env, bool stereo)
    : wave::Component(env)
{
    controls_.stereo = stereo;
    inputStage_ = std::make_unique<rv::StereoGainStage>(env, 1);
    outputStage_ = std::make_unique<rv::StereoGainStage>(env, 0);
    voices_[0] = std::make_unique<Voice>(env, 0);
    voices_[1] = std::make_unique<Voice>(env, 1);
    for (int k = 0; k < 2; ++k) {
        Voice& v = *voices_[static_cast<size_t>(k)];
        Voice& o = *voices_[static_cast<size_t>(1 - k)];
        // Input channel k drives voice k.
        v.d0.setSource(&inputStage_->output(k));
        // Cross couplings: the other voice's matrices feed this voice's loops; its cross line, early
        // reflections and FDN16 matrix feed this voice's taps.
        v.fdn16.addColumn(&o.fdn16Matrix, false);
        v.fdn2.addColumn(&o.fdn2Matrix, false);
        v.taps.addColumn(&o.crossLine);
        v.taps.addColumn(&o.early, false);
        v.taps.addColumn(&o.fdn16Matrix, true);
        // Each voice's mixer becomes output channel k.
        outputStage_->setInput(k, &v.voiceMixer);
    }
    // The voices' input filters get the same settings: each pair runs as one two-lane filter.
    Voice& a = *voices_[0];
    Voice& b = *voices_[1];
    // applyInputFilters writes the same values to both voices, which keeps each pair in step.
    for (auto [x, y] : { std::pair { &a.eq0, &b.eq0 }, std::pair { &a.eq1, &b.eq1 }, std::pair { &a.eq2, &b.eq2 },
             std::pair { &a.eq3, &b.eq3 }, std::pair { &a.eq4, &b.eq4 }, std::pair { &a.eq5, &b.eq5 },
             std::pair { &a.allPass, &b.allPass } })
        x->pairWith(y);
    (void)kLevelMono;
    // Running every mapping once leaves all derived settings defined after construction.
    applyAll();
}

VeroReverb::~VeroReverb() = default;

void VeroReverb::setInput(int channel, wave::Producer* producer)
{
    inputStage_->setInput(channel, producer);
}

wave::Producer& VeroReverb::output(int channel)
{
    return outputStage_->output(channel);
}

// ---- Macro controls: which mappings each one runs.

void VeroReverb::setSpace(float value)
{
    controls_.space = std::clamp(value, 0.0f, 1.0f);
    applyEarlyLength();
    applyNetworkDelays();
    applyTapCoefficients();
    applyFdn2();
    // applyDecayTimes must come before applyOutputGains, since outputGains reads fdn16DecayTime.
    applyDecayTimes();
    applyInputFilters();
    applyOutputGains();
}

void VeroReverb::setDistance(float value)
{
    controls_.distance = std::clamp(value, 0.0f, 1.0f);
    applyEarlyLength();
    applyNetworkDelays();
    applyTapCoefficients();
    applyFdn2();
    applyInputFilters();
    applyOutputGains();
}

void VeroReverb::setDecayRate(float value)
{
    // Decay rate is the one control centred on 0, with a range of -1 to 1.
    controls_.decayRate = std::clamp(value, -1.0f, 1.0f);
    applyDecayTimes();
    applyOutputGains();
}

void VeroReverb::setBrightness(float value)
{
    controls_.brightness = std::clamp(value, 0.0f, 1.0f);
    applyInputFilters();
    applyOutputGains();
}

void VeroReverb::setCharacter(float value)
{
    controls_.character = std::clamp(value, 0.0f, 1.0f);
    applyModulation();
    applyTapCoefficients();
    applyOutputGains();
    applyInputFilters();
}

void VeroReverb::setWidth(float value)
{
    // Width may reach 1.2, beyond the 0–1 range of the other controls.
    controls_.width = std::clamp(value, 0.0f, 1.2f);
    applyWidth();
    applyTapCoefficients();
}

void VeroReverb::setDecayBand(int band, bool enabled, float frequencyOctaves, float ratio, float q, int shape)
{
    // The same band goes to both networks of both voices. No mapping reruns, because the band
    // values are passed on unchanged.
    for (auto& v : voices_)
        for (FeedbackDelayEQ* eq : { &v->fdn16Eq, &v->fdn2Eq }) {
            FeedbackDelayEQ::Band& b = eq->band(band);
            b.frequency = frequencyOctaves;
            b.ratio = ratio;
            b.q = q;
            b.shape = shape;
            b.enabled = enabled;
        }
}

float VeroReverb::shortestFeedbackDelaySamples() const
{
    // Starting at 1e30 lets the first voice's delays replace it.
    float s = 1e30f;
    for (const auto& v : voices_)
        s = std::min({ s, v->fdn16.shortestDelaySamples(), v->fdn2.shortestDelaySamples() });
    return s;
}

void VeroReverb::applyAll()
{
    // The order matches setSpace, with width first and decay times before output gains.
    applyWidth();
    applyEarlyLength();
    applyNetworkDelays();
    applyTapCoefficients();
    applyFdn2();
    applyDecayTimes();
    applyInputFilters();
    applyOutputGains();
}

// ---- Mappings

void VeroReverb::applyEarlyLength()
{
    for (auto& v : voices_)
        v->early.length = earlyLength(controls_.space);
}

void VeroReverb::applyNetworkDelays()
{
    for (auto& v : voices_) {
        const auto delays = fdn16Delays(controls_, v->index);
        for (int i = 0; i < kLines; ++i)
            v->fdn16.line(i).delayTime = delays[static_cast<size_t>(i)];
    }
    // Because applyNetworkDelays also runs applyModulation, setSpace and setDistance refresh the
    // modulation too.
    applyModulation();
}

void VeroReverb::applyModulation()
{
    const Modulation m = modulation(controls_.character);
    for (auto& v : voices_) {
        // Only even lines are modulated, the same lines the Voice constructor marks for
        // modulation.
        for (int i = 0; i < kLines; i += 2)
            v->fdn16.setModulation(i, m.fdn16Depth[static_cast<size_t>(i)], m.fdn16Rate);
        for (int j = 0; j < kLines; ++j) {
            const float L = v->taps.line(j).delayTime.value();
            // Depth stays 0.1 ms below the tap's length and within tapsDepthLimit, never below 0.
            // A 3 ms tap with a 5 ms limit gets 2.9 ms.
            v->taps.setModulation(j, std::max(0.0f, std::min(L - 0.1f, m.tapsDepthLimit)), m.tapsRate);
        }
    }
}

void VeroReverb::applyTapCoefficients()
{
    for (auto& v : voices_) {
        const Width w = width(controls_, v->index);
        float L[kLines];
        for (int j = 0; j < kLines; ++j)
            L[j] = v->taps.line(j).delayTime.value();
        // The tap delays come from the Voice constructor's table, so L is the same on every call.
        const TapCoefficients t = tapCoefficients(controls_, v->index, w, L);
        v->crossLine.delayTime = t.crossLineDelay;
        for (int j = 0; j < kLines; ++j) {
            const size_t i = static_cast<size_t>(j);
            v->taps.setColumnCoefficient(0, j, t.input[i]);
            v->taps.setColumnCoefficient(1, j, t.ownEarly[i]);
            v->taps.setColumnCoefficient(2, j, t.ownLate[i]);
            v->taps.setColumnCoefficient(3, j, t.cross[i]);
            v->taps.setColumnCoefficient(4, j, t.otherEarly[i]);
            v->taps.setColumnCoefficient(5, j, t.otherLate[i]);
        }
    }
}

void VeroReverb::applyFdn2()
{
    for (auto& v : voices_) {
        const Fdn2Settings f = fdn2Settings(controls_.space, v->index);
        for (int j = 0; j < 2; ++j) {
            v->fdn2.line(j).delayTime = f.delays[static_cast<size_t>(j)];
            v->fdn2Shelves[static_cast<size_t>(j)]->gainDb.setTarget(f.shelfGainDb[static_cast<size_t>(j)]);
        }
        // Premix gains 0 and 1 are fixed and re-set here. Only gain 2 follows space.
        v->preMixer.gain(0).setTarget(kPremixEqGain);
        v->preMixer.gain(1).setTarget(kPremixErGain);
        v->preMixer.gain(2).setTarget(f.tapsPremixGain);
    }
}

void VeroReverb::applyDecayTimes()
{
    const DecayTimes d = decayTimes(controls_);
    for (auto& v : voices_) {
        // fdn16DecayTime keeps the value for applyOutputGains to read later.
        v->fdn16DecayTime = d.fdn16;
        v->fdn16.decayTime = d.fdn16;
        v->taps.decayTime = d.taps;
        v->fdn2.decayTime = d.fdn2;
    }
}

void VeroReverb::applyInputFilters()
{
    const InputFilters f = inputFilters(controls_);
    for (auto& v : voices_) {
        v->eq3.gain = f.eq3GainDb;
        v->eq0.frequency = f.eq0Frequency;
        v->eq0.q = f.eq0Q;
        v->eq1.frequency = f.eq1Frequency;
        v->eq1.q = f.eq1Q;
        v->eq2.frequency = f.eq2Frequency;
        v->eq2.q = f.eq2Q;
        v->eq4.frequency = f.eq4Frequency;
        v->eq4.q = f.eq4Q;
        v->eq5.frequency = f.eq5Frequency;
        for (int n = 0; n < 4; ++n)
            for (int side = 0; side < 2; ++side) {
                // kFdn16ShelfPairs maps each of the four shelf settings to two of the eight
                // shelves, so every shelf receives a setting.
                rv::LoopSection& s = *v->fdn16Shelves[static_cast<size_t>(kFdn16ShelfPairs[v->index][n][side])];
                s.frequency.setTarget(f.shelfFrequency[static_cast<size_t>(n)]);
                s.gainDb.setTarget(f.shelfGainDb[static_cast<size_t>(n)]);
            }
    }
}

void VeroReverb::applyOutputGains()
{
    for (auto& v : voices_) {
        // This uses the decay time that applyDecayTimes stored last.
        const OutputGains g = outputGains(controls_, v->index, v->fdn16DecayTime);
        v->voiceMixer.gain(0).setTarget(g.taps);
        v->voiceMixer.gain(1).setTarget(g.fdn2);
        v->d0.diffusion = g.d0Diffusion;
        v->d0.size = g.d0Size;
    }
}

void VeroReverb::applyWidth()
{
    for (auto& v : voices_) {
        const Width w = width(controls_, v->index);
        // Column 0 is the own matrix and column 1 the other voice's, in the order they were added.
        v->fdn16.setColumnCoefficient(0, w.fdn16Own);
        v->fdn16.setColumnCoefficient(1, w.fdn16Cross);
        v->fdn2.setColumnCoefficient(0, w.fdn2Own);
        v->fdn2.setColumnCoefficient(1, w.fdn2Cross);
    }
    // The input and output stages are shared by both voices, so voice 0's width values set them.
    const Width w0 = width(controls_, 0);
    inputStage_->side = w0.inputSide;
    outputStage_->mid = w0.outputMid;
    outputStage_->side = w0.outputSide;
}

} // namespace rv
