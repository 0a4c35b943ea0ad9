/*
 * Builds one reverb and one channel chain per audio channel, wires them to the level/pan stages
 * and the analyzer taps, and keeps them in step with the parameter table. Each parameter change
 * reaches applyParameter, which passes it to the reverb or the chains, or to a helper that works
 * out gains, predelay times or filter settings from several parameters at once. The host feeds
 * inputs through setInputPointers and pulls each chain's output stage in getOutputs. Tempo and
 * sample-rate changes re-run the predelay and the loudness compensation.
 */
#include "core/VeroProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/RealTimeAudioBuffer.h"
#include "params/SpeakerSets.h"
#include "reverb/ChannelChain.h"
#include "reverb/LoudnessCompensation.h"
#include "reverb/VeroReverb.h"
#include "support/ChangeEpsilon.h"
#include "wave/Environment.h"
#include "wave/LevelPanConverter.h"

namespace VoiceMapping = rv::VoiceMapping;
namespace chl = params::chl;
using analysis::RealTimeAudioBuffer;
using params::AnalyzerMode;
using params::DecayEQParameterSet;
using params::EQParameterSet;
using params::ItemEnableState;
using params::PredelaySync;
using params::VeroParameters;
using rv::VeroReverb;
using support::kChangeEpsilon;
using wave::LevelPanConverter;

namespace core {

namespace {
// The tail is over once the longest decay has fallen by 120 dB (twice its 60 dB time), after the
// predelay and the longest early paths.
constexpr float kTailDecays = 2.0f;
constexpr float kTailExtraMs = 500.0f;
// From 44099 Hz up sub-blocks use the full block; below it maximumSubBlockLength caps them by the
// reverb's shortest feedback delay.
constexpr int kCommonRateLimit = 44099;

// Input and Output Level: parameter value in [-1, 1] to a linear gain (-inf ... +36 dB).
float levelGain(float x)
{
    // x = -1 ... 1 becomes y = 0 ... 1. From y = 0.2 up the gain is linear in dB with 72 dB over
    // the rest of the range, so y = 1 gives 57.6 - 21.6 = +36 dB. Below that a quadratic falls to
    // silence at y = 0. At y = 0.2 it gives 0.04 * 2.079 ≈ 0.083, the same as 10^(-21.6/20), so
    // the two pieces meet.
    const float y = (x + 1.0f) * 0.5f;
    if (y >= 0.2f)
        return std::pow(10.0f, ((y - 0.2f) * 72.0f - 21.6f) / 20.0f);
    return y * y * 2.0794094f;
}
} // namespace

// Mono when the speaker set has fewer than two channels; silence_ holds one maximum block of zeros
// for absent inputs and surplus outputs.
VeroProcessor::VeroProcessor(int32_t speakerSet)
    : GenericPluginProcessor(speakerSet)
    , VeroParameters(*this, info_)
    , stereo_(chl::speakerSetChannels(speakerSet) >= 2)
    , silence_(static_cast<size_t>(wave::Environment::kMaxBlockSize), 0.0f)
{
    finishParameterTable();
    wave::Environment* env = &environment();
    const int channels = stereo_ ? 2 : 1;
    analyzer_ = std::make_unique<RealTimeAudioBuffer>(env, channels);
    // Level/pan converters exist only in stereo; in mono applyLevels sets plain constant gains
    // instead.
    if (stereo_) {
        inputLevelPan_ = std::make_unique<LevelPanConverter>(env);
        outputLevelPan_ = std::make_unique<LevelPanConverter>(env);
    }
    reverb_ = std::make_unique<VeroReverb>(env, stereo_);
    for (int c = 0; c < channels; ++c)
        channels_.push_back(std::make_unique<rv::ChannelChain>(env));
    compensation_ = std::make_unique<rv::LoudnessCompensation>(sampleRate());
    // One scratch block per channel, which getOutputs fills when a chain's output block is
    // constant.
    expanded_.assign(static_cast<size_t>(channels), std::vector<float>(wave::Environment::kMaxBlockSize, 0.0f));

    for (int c = 0; c < channels; ++c) {
        rv::ChannelChain& ch = *channels_[static_cast<size_t>(c)];
        ch.setWetSource(&reverb_->output(c));
        if (stereo_)
            ch.outputStage.gain.setSource(&outputLevelPan_->output(c));
        // Measurement 0 taps the reverb's input stage and measurement 1 taps each chain's
        // compensation stage, so the analyzer sees the signal before and after the effect.
        analyzer_->measurement(0).setTap(c, &reverb_->inputStage().output(c));
        analyzer_->measurement(1).setTap(c, &ch.compensation);
    }
    // The channels' post EQs get the same settings: each band runs as one two-lane filter.
    if (stereo_)
        channels_[0]->pairPostEQ(*channels_[1]);
    // In mono both reverb inputs read channel 0's predelay, so each input of the reverb still gets
    // a signal.
    reverb_->setInput(0, &channels_[0]->predelay);
    reverb_->setInput(1, &channels_[stereo_ ? 1 : 0]->predelay);
    // Runs last, after everything is wired, because the helpers set sources and gains on the
    // objects built above; this gives every stage its starting value.
    for (int i = 0; i < parameterCount(); ++i)
        applyParameter(i);
}

VeroProcessor::~VeroProcessor()
{
    // Runs in the destructor body, so it happens before any member is destroyed.
    environment().markShuttingDown();
}

int VeroProcessor::maximumSubBlockLength() const
{
    const int maxBlock = const_cast<VeroProcessor*>(this)->environment().maxBlockSize();
    if (sampleRate() >= kCommonRateLimit)
        return maxBlock;
    // Example below 44099 Hz: a shortest delay of 150.7 samples truncates to 150 and rounds down
    // to 148. A delay under 4 samples still yields 4, and a negative delay counts as 0.
    const float shortest = reverb_->shortestFeedbackDelaySamples();
    const int n = std::min(maxBlock, static_cast<int>(std::max(shortest, 0.0f)));
    return std::max(4, n & ~3);
}

bool VeroProcessor::bypassEffectForTests(bool on)
{
    for (int c = 0; c < channelCount(); ++c) {
        rv::ChannelChain& ch = *channels_[static_cast<size_t>(c)];
        // Passing false restores the reverb output as the wet source, so the bypass can be undone.
        ch.setWetSource(on ? static_cast<wave::Producer*>(&ch.input) : &reverb_->output(c));
    }
    return true;
}

void VeroProcessor::setInputPointers(const float* const* inputs, int count)
{
    const int maxBlock = wave::Environment::kMaxBlockSize;
    for (size_t c = 0; c < channels_.size(); ++c) {
        // Channel c reads host input c, or the last input when the host has fewer, so with one
        // input both stereo chains read input 0. With no inputs, or a null pointer, the chain
        // reads silence.
        const int source = count > 0 ? std::min(static_cast<int>(c), count - 1) : -1;
        const float* data = source >= 0 && inputs[source] != nullptr ? inputs[source] : silence_.data();
        channels_[c]->input.setSource(data, maxBlock);
    }
}

void VeroProcessor::getOutputs(float** outputs, int count, int frames)
{
    for (int c = 0; c < count; ++c) {
        // Host channels beyond the chains get the silence buffer.
        if (c >= static_cast<int>(channels_.size())) {
            outputs[c] = silence_.data();
            continue;
        }
        const wave::Block& block = channels_[static_cast<size_t>(c)]->outputStage.fetch(frames);
        // A constant block carries one value, so that value is spread over the first frames of the
        // scratch buffer; any other block's own data is handed out directly.
        if (block.isConstant()) {
            std::vector<float>& buffer = expanded_[static_cast<size_t>(c)];
            std::fill(buffer.begin(), buffer.begin() + frames, block[0]);
            outputs[c] = buffer.data();
        } else {
            outputs[c] = const_cast<float*>(block.data());
        }
    }
}

void VeroProcessor::tempoChanged(float tempo, float beatPosition)
{
    (void)beatPosition;
    // Tempo jitter smaller than kChangeEpsilon leaves the predelay as it is.
    if (std::fabs(tempo - hostTempo_) > kChangeEpsilon) {
        hostTempo_ = tempo;
        applyPredelay();
    }
}

void VeroProcessor::environmentReset(int kind)
{
    (void)kind;
    // The chains get a new compensation gain only when setSampleRate returns true.
    if (compensation_->setSampleRate(sampleRate()))
        applyCompensation();
}

int32_t VeroProcessor::productTail() const
{
    const VoiceMapping::Controls& c = reverb_->controls();
    float ratio = 1.0f;
    // The slowest enabled decay band stretches the base time: a rate of 1 doubles it. Because
    // ratio starts at 1, bands with negative rates cannot shorten the tail.
    for (int b = 0; b < kBandCount; ++b)
        if (decayEQ[b].state.itemValue() == ItemEnableState::Enabled)
            ratio = std::max(ratio, std::exp2(decayEQ[b].rate.value()));
    const float decayMs = VoiceMapping::decayTimes(c).fdn16 * ratio;
    // Example: 20 ms predelay and 2000 ms decay at ratio 1 give 20 + 500 + 4000 = 4520 ms, which
    // is 216960 samples at 48000 Hz. The cap at 2e9 keeps the int32 conversion in range.
    const float ms = predelayMs_ + kTailExtraMs + kTailDecays * decayMs;
    return static_cast<int32_t>(std::min(ms * 0.001f * sampleRate(), 2.0e9f));
}

void VeroProcessor::applyParameter(int index)
{
    // The base class handles its own parameters first. The cases below return once handled; every
    // other index falls through to the band range checks.
    GenericPluginProcessor::applyParameter(index);
    switch (index) {
    case SpaceIndex:
        reverb_->setSpace(space.value());
        return;
    case DecayRateIndex:
        reverb_->setDecayRate(decayRate.value());
        return;
    case BrightnessIndex:
        reverb_->setBrightness(brightness.value());
        return;
    case CharacterIndex:
        reverb_->setCharacter(character.value());
        return;
    case DistanceIndex:
        reverb_->setDistance(distance.value());
        return;
    case StereoWidthIndex:
        reverb_->setWidth(stereoWidth.value());
        return;
    case MixIndex:
        for (auto& ch : channels_)
            ch->setMix(mix.value() / 50.0f - 1.0f);
        return;
    case PredelayIndex:
    case PredelayOffsetIndex:
    case PredelaySyncIndex:
        applyPredelay();
        return;
    case InputLevelIndex:
    case InputPanIndex:
    case OutputLevelIndex:
    case OutputPanIndex:
        applyLevels();
        return;
    case AnalyzerModeIndex: {
        const bool on = analyzerMode.itemValue() != AnalyzerMode::Off;
        analyzer_->measurement(0).enabled = on;
        analyzer_->measurement(1).enabled = on;
        return;
    }
    default:
        break;
    }
    // These ranges depend on the table order: decay EQ sets, then post EQ sets, then Predelay.
    // Integer division gives the band; for example, with 5 members per set an offset of 7 is band
    // 1.
    if (index >= FirstDecayEQIndex && index < FirstPostEQIndex)
        applyDecayBand((index - FirstDecayEQIndex) / DecayEQParameterSet::MemberCount);
    else if (index >= FirstPostEQIndex && index < PredelayIndex)
        applyPostBand((index - FirstPostEQIndex) / EQParameterSet::MemberCount);
}

void VeroProcessor::applyLevels()
{
    const float in = levelGain(inputLevel.value());
    const float out = levelGain(outputLevel.value());
    if (stereo_) {
        // In stereo only the converters' level and pan change here; their outputs already feed the
        // chains' output gains from the constructor.
        inputLevelPan_->level = in;
        inputLevelPan_->pan = inputPan.value();
        outputLevelPan_->level = out;
        outputLevelPan_->pan = outputPan.value();
        reverb_->inputStage().left.setSource(&inputLevelPan_->output(0));
        reverb_->inputStage().right.setSource(&inputLevelPan_->output(1));
    } else {
        // Mono ignores pan: both reverb inputs get the input gain as a constant, and the chain's
        // output stage gets the output gain.
        reverb_->inputStage().left = in;
        reverb_->inputStage().right = in;
        channels_[0]->outputStage.gain = out;
    }
}

void VeroProcessor::applyPredelay()
{
    const auto sync = predelaySync.itemValue();
    float ms;
    // Free sync, or a host tempo at or below kChangeEpsilon, uses the Predelay parameter's display
    // value in ms.
    if (sync == PredelaySync::Free || hostTempo_ <= kChangeEpsilon) {
        ms = static_cast<float>(predelay.toDisplay(predelay.value()));
    } else {
        const int s = static_cast<int>(sync);
        const float offset = std::exp2(predelayOffset.value());
        // Synced: one beat (60000 / tempo ms) divided by 2^(s-1), then scaled by 2^offset. At 120
        // BPM with offset 0, s = 1 gives 500 ms and s = 3 gives 125 ms.
        ms = offset * 60000.0f / hostTempo_ / std::exp2(static_cast<float>(s - 1));
    }
    // The stored value is clamped to what a chain's predelay line holds; productTail and
    // predelayTime read it.
    predelayMs_ = std::clamp(ms, 0.0f, rv::ChannelChain::kMaxPredelayMs);
    for (auto& ch : channels_)
        ch->setPredelay(predelayMs_);
}

void VeroProcessor::applyDecayBand(int band)
{
    const DecayEQParameterSet::Filter f = decayEQ[band].filter();
    reverb_->setDecayBand(band, f.enabled, f.frequency, f.ratio, f.q, static_cast<int>(f.shape));
}

void VeroProcessor::applyPostBand(int band)
{
    // Both chains and the loudness model get the same band settings, and then the recomputed
    // compensation gain is pushed to every chain.
    const EQParameterSet::Filter f = postEQ[band].filter();
    for (auto& ch : channels_)
        ch->setPostBand(band, f.enabled, f.shape, f.slope, f.frequency, f.gainDb, f.q);
    compensation_->setBand(band, f.enabled, f.shape, f.slope, f.frequency, f.gainDb, f.q);
    applyCompensation();
}

void VeroProcessor::applyCompensation()
{
    for (auto& ch : channels_)
        ch->compensation.gain = compensation_->gain();
}

float VeroProcessor::compensationGain() const
{
    return compensation_->gain();
}

void VeroProcessor::writeMeasurements(std::string& out) const
{
    // Replaces the contents of out: the analyzer's sources come first, then the transport
    // measurements.
    out.clear();
    analyzer_->writeAudioSources(out);
    writeTransportMeasurements(out);
}

} // namespace core
