#pragma once
// The core's side of the measurement transfer: one proxy per audio source, level source and spectrum
// source of the processor, the host tempo, the processor's transport stamps and the controller events
// the processor saw for MIDI learn. `read` takes one transfer stream in the processor's order:
//   per audio source: channels, chunks, samples per chunk, then the samples chunk by chunk and channel
//   by channel; per level source: five floats and an integer; per spectrum source: update count,
//   length, the values; then the tempo, four 64-bit stamps and, optionally, MIDI events (byte 1 and
//   three data bytes each) up to a byte 0.
// A damaged stream stops the reading where it fails: what was read before stays.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AudioSourceProxy.h"
#include "analysis/LevelSourceProxy.h"
#include "analysis/SpectrumSourceProxy.h"
#include "analysis/TransportStamps.h"

namespace analysis {

class MeasurementProxies
{
public:
    using MidiBytes = std::array<uint8_t, 3>;
    static constexpr size_t kMaxMidiEvents = 1024;

    MeasurementProxies(int audioSources, int levelSources, int spectrumSources);

    // [main-thread] Ring capacity of the audio proxies (the sample rate: a quarter of a second).
    void setSampleRate(float rate);

    // [main-thread] Reads one transfer; false when the stream was damaged or short.
    bool read(const std::string& stream);

    int audioSourceCount() const { return static_cast<int>(audio_.size()); }
    AudioSourceProxy& audioSource(int i) { return *audio_[static_cast<size_t>(i)]; }
    LevelSourceProxy& levelSource(int i) { return *levels_[static_cast<size_t>(i)]; }
    SpectrumSourceProxy& spectrumSource(int i) { return *spectra_[static_cast<size_t>(i)]; }

    float tempo() const { return tempo_; }
    const TransportStamps& stamps() const { return stamps_; }
    // Transfers read since creation.
    uint64_t transferCount() const { return transfers_; }

    // Controller events of the latest transfer (none while discarding).
    const std::vector<MidiBytes>& midiEvents() const { return midi_; }
    // Drops the MIDI events of the next transfer.
    void discardMidi() { discardMidi_ = true; }

private:
    std::vector<std::unique_ptr<AudioSourceProxy>> audio_;
    std::vector<std::unique_ptr<LevelSourceProxy>> levels_;
    std::vector<std::unique_ptr<SpectrumSourceProxy>> spectra_;
    float tempo_ = 120.0f;
    TransportStamps stamps_;
    std::vector<MidiBytes> midi_;
    bool discardMidi_ = false;
    uint64_t transfers_ = 0;
};

} // namespace analysis
