/*
 * Builds the proxies and parses one transfer stream into them in a fixed order: audio sources,
 * level sources, spectrum sources, then tempo and stamps, then MIDI events. Each proxy reads its
 * own part from the one shared reader, so a failure in one part stops the rest.
 */
#include "analysis/MeasurementProxies.h"

#include <algorithm>
#include <cmath>

namespace analysis {

MeasurementProxies::MeasurementProxies(int audioSources, int levelSources, int spectrumSources)
{
    for (int i = 0; i < audioSources; ++i)
        audio_.push_back(std::make_unique<AudioSourceProxy>());
    for (int i = 0; i < levelSources; ++i)
        levels_.push_back(std::make_unique<LevelSourceProxy>());
    for (int i = 0; i < spectrumSources; ++i)
        spectra_.push_back(std::make_unique<SpectrumSourceProxy>());
    midi_.reserve(kMaxMidiEvents);
}

void MeasurementProxies::setSampleRate(float rate)
{
    // A non-finite rate falls back to 44100. Any other rate is clamped to 1..768000 and truncated,
    // so 48000.7 gives 48000.
    const int capacity = std::isfinite(rate) ? static_cast<int>(std::clamp(rate, 1.0f, 768000.0f)) : 44100;
    for (auto& a : audio_)
        a->setCapacity(capacity);
}

bool MeasurementProxies::read(const std::string& stream)
{
    measurement::Reader reader(stream);
    midi_.clear();
    // The discard request is taken and cleared before any reading, so it covers exactly this
    // transfer, even one that fails.
    const bool discard = discardMidi_;
    discardMidi_ = false;
    ++transfers_;
    for (auto& a : audio_) {
        const int channels = reader.readInt();
        const int chunks = reader.readInt();
        const int length = reader.readInt();
        if (reader.failed() || channels < 0 || chunks < 0 || length < 0)
            return false;
        a->receive(channels, chunks, length, reader);
        // receive can mark the reader failed, for example on a short stream, and that ends the
        // transfer here.
        if (reader.failed())
            return false;
    }
    for (auto& l : levels_)
        l->receive(reader);
    for (auto& s : spectra_) {
        // A negative count read from the stream wraps to a large unsigned value.
        const uint32_t count = static_cast<uint32_t>(reader.readInt());
        const int length = reader.readInt();
        if (reader.failed())
            return false;
        s->receive(count, length, reader);
    }
    const float tempo = reader.readFloat();
    TransportStamps stamps;
    stamps.steadyTime = reader.readInt64();
    stamps.blockStart = reader.readInt64();
    stamps.position = reader.readInt64();
    stamps.beatTime = reader.readInt64();
    if (reader.failed())
        return false;
    // Tempo and stamps are stored only after all four stamps were read. A tempo that is
    // non-finite, zero or negative becomes 120.
    tempo_ = std::isfinite(tempo) && tempo > 0.0f ? tempo : 120.0f;
    stamps_ = stamps;
    // Each event starts with byte 1; any other byte or the end of the stream ends the list. Events
    // past kMaxMidiEvents, or in a discarded transfer, are still read but not kept.
    while (!reader.atEnd() && reader.readByte() == 1) {
        MidiBytes bytes { reader.readByte(), reader.readByte(), reader.readByte() };
        if (reader.failed())
            return false;
        if (!discard && midi_.size() < kMaxMidiEvents)
            midi_.push_back(bytes);
    }
    return !reader.failed();
}

} // namespace analysis
