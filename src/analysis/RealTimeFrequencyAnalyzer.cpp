/*
 * Turns the chunks of two audio sources into magnitude spectra. Samples go into one block of n
 * samples per source and channel, written circularly at fill_. Each time a quarter of n has
 * arrived, the latest n samples are windowed and transformed, and the magnitudes are stored per
 * source, as the maximum over its channels. A reader's first lock runs the analysis, which locks
 * both audio sources while it runs. A timer discards the gathered samples when no frame was
 * completed for too long.
 */
#include "analysis/RealTimeFrequencyAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/SpectrumWindow.h"

using support::IntervalTimer;

namespace analysis {

RealTimeFrequencyAnalyzer::RealTimeFrequencyAnalyzer(std::unique_ptr<IntervalTimer> timer)
    : transformSize(this, 2048)
    , timer_(timer ? std::move(timer) : IntervalTimer::create())
    , fft_(2048)
{
    for (int s = 0; s < kSources; ++s)
        measurements_.push_back(std::make_unique<SpectrumMeasurement>(this));
    // rebuild applies transformSize in place of the fixed 2048 used to construct the transform.
    rebuild();
}

RealTimeFrequencyAnalyzer::~RealTimeFrequencyAnalyzer() = default;

int RealTimeFrequencyAnalyzer::staleMs() const
{
    const int n = fft_.size();
    // Three times about the span of max(n, 8192) samples at 44100, capped at 500 ms. For n = 2048:
    // 8192 * 1000 / 44100 = 185, which gives 555 ms.
    const int span = std::min(std::max(n, 8192) * 1000 / 44100, 500);
    return 3 * span;
}

void RealTimeFrequencyAnalyzer::rebuild()
{
    fft_.setSize(transformSize.value());
    const int n = fft_.size();
    window_ = spectrum_window::make(spectrum_window::Type::Kaiser, n, kWindowAttenuationDb);
    const double sum = std::accumulate(window_.begin(), window_.end(), 0.0);
    // A sine at a bin centre gives a magnitude of about amplitude * sum / 2, so this gain makes
    // the spectrum read the amplitude.
    windowGain_ = static_cast<float>(2.0 / sum);
    blocks_.assign(static_cast<size_t>(kSources) * static_cast<size_t>(kChannels),
        std::vector<float>(static_cast<size_t>(n), 0.0f));
    frame_.assign(static_cast<size_t>(n), 0.0f);
    re_.assign(static_cast<size_t>(n) / 2 + 1, 0.0f);
    im_.assign(static_cast<size_t>(n) / 2 + 1, 0.0f);
    for (auto& m : measurements_)
        m->spectrum_.assign(static_cast<size_t>(n) / 2 + 1, 0.0f);
    fill_ = 0;
    // Until the first n samples have arrived, the older part of each frame is zero.
    primed_ = false;
}

void RealTimeFrequencyAnalyzer::restart()
{
    fill_ = 0;
    primed_ = false;
}

int RealTimeFrequencyAnalyzer::lock()
{
    // Only the first lock analyses; nested locks reuse its spectra.
    if (locks_++ == 0)
        analyse();
    return locks_;
}

void RealTimeFrequencyAnalyzer::unlock()
{
    if (locks_ > 0)
        --locks_;
}

void RealTimeFrequencyAnalyzer::analyse()
{
    IAudioSource* sources[kSources];
    for (int s = 0; s < kSources; ++s) {
        sources[s] = measurements_[static_cast<size_t>(s)]->source_;
        // Without both sources, nothing is analysed and the spectra keep their old values.
        if (sources[s] == nullptr)
            return;
    }
    for (IAudioSource* a : sources)
        a->lock();
    // Releases both sources in reverse order on every return from here on.
    struct Unlock
    {
        IAudioSource** sources;
        ~Unlock()
        {
            for (int s = kSources - 1; s >= 0; --s)
                sources[s]->unlock();
        }
    } unlockAtEnd { sources };

    int previousSize = fft_.size();
    fft_.setSize(transformSize.value());
    // A size change, or a window that does not match, rebuilds everything and so drops the
    // gathered samples.
    if (fft_.size() != previousSize || static_cast<int>(window_.size()) != fft_.size())
        rebuild();
    const int n = fft_.size();
    // For n = 2048 the hop is 512: a frame every 512 samples, so consecutive frames overlap by
    // three quarters.
    const int hop = n / 4;

    const int length = sources[0]->chunkLength();
    int chunks = std::min(sources[0]->chunkCount(), sources[1]->chunkCount());
    // Only chunks both sources have are used; mismatched lengths analyse nothing, but the channel
    // counts are still updated.
    if (length <= 0 || sources[1]->chunkLength() != length)
        chunks = 0;
    for (int s = 0; s < kSources; ++s)
        channels_[s] = std::clamp(sources[s]->channelCount(), 0, kChannels);
    if (chunks <= 0)
        return;
    // The timer restarts with each frame, so this discards samples older than the stale span.
    if (timer_->elapsedMs() > staleMs())
        restart();

    for (int k = 0; k < chunks; ++k) {
        int offset = 0;
        while (offset < length) {
            // The next hop boundary: with fill_ 700 and hop 512, the target is 1024, so at most
            // 324 samples are taken this step.
            const int target = (fill_ / hop + 1) * hop;
            const int piece = std::min(target - fill_, length - offset);
            for (int s = 0; s < kSources; ++s)
                for (int c = 0; c < channels_[s]; ++c) {
                    const float* in = sources[s]->chunkData(k, c);
                    float* out
                        = blocks_[static_cast<size_t>(c) + static_cast<size_t>(kChannels) * static_cast<size_t>(s)]
                              .data()
                        + fill_;
                    // A chunk without data is read as silence.
                    if (in == nullptr) {
                        std::fill(out, out + piece, 0.0f);
                        continue;
                    }
                    in += offset;
                    for (int i = 0; i < piece; ++i)
                        out[i] = std::isfinite(in[i]) ? in[i] : 0.0f;
                }
            fill_ += piece;
            offset += piece;
            if (fill_ % hop == 0) {
                analyseFrame();
                // At fill_ == n the frame is the whole block; after that the write position wraps
                // to the start.
                if (fill_ >= n) {
                    primed_ = true;
                    fill_ = 0;
                }
                timer_->restart();
            }
        }
    }
}

void RealTimeFrequencyAnalyzer::analyseFrame()
{
    const int n = fft_.size();
    const int bins = n / 2 + 1;
    // With n 2048 and fill_ 512, block[512..2048) from the previous pass comes first, then
    // block[0..512).
    const int older = n - fill_; // samples taken from behind the fill position
    for (int s = 0; s < kSources; ++s) {
        SpectrumMeasurement& m = *measurements_[static_cast<size_t>(s)];
        float* spectrum = m.spectrum_.data();
        for (int c = 0; c < channels_[s]; ++c) {
            const float* block
                = blocks_[static_cast<size_t>(c) + static_cast<size_t>(kChannels) * static_cast<size_t>(s)].data();
            for (int i = 0; i < older; ++i)
                frame_[static_cast<size_t>(i)] = primed_ ? block[fill_ + i] * window_[static_cast<size_t>(i)] : 0.0f;
            for (int i = older; i < n; ++i)
                frame_[static_cast<size_t>(i)] = block[i - older] * window_[static_cast<size_t>(i)];
            fft_.transform(frame_.data(), re_.data(), im_.data());
            for (int k = 0; k < bins; ++k) {
                const float re = re_[static_cast<size_t>(k)];
                const float im = im_[static_cast<size_t>(k)];
                float v = std::sqrt(re * re + im * im) * windowGain_;
                if (!std::isfinite(v))
                    v = 0.0f;
                // The first channel sets each bin, and later channels keep the larger value.
                spectrum[k] = c == 0 ? v : std::max(spectrum[k], v);
            }
        }
        // A source with no channels reports silence, but its update count still rises.
        if (channels_[s] == 0)
            std::fill(spectrum, spectrum + bins, 0.0f);
        ++m.updates_;
    }
}

} // namespace analysis
