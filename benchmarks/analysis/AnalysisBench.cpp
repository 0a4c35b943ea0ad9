// The editor's cost of the live spectra: one second of 48 kHz stereo audio on both analyzer taps,
// handed over in 60 frames (transfer stream, the core's proxies, both spectra analysed).
// CPU time per iteration divided by one second is the share of a core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/MeasurementProxies.h"
#include "analysis/MeasurementStream.h"
#include "analysis/RealFourierTransform.h"
#include "analysis/RealTimeFrequencyAnalyzer.h"

using namespace analysis;

static void BM_AnalyseBothSpectraOneSecond(benchmark::State& state)
{
    MeasurementProxies proxies(2, 0, 0);
    proxies.setSampleRate(48000.0f);
    RealTimeFrequencyAnalyzer analyzer;
    analyzer.measurement(0).setSource(&proxies.audioSource(0));
    analyzer.measurement(1).setSource(&proxies.audioSource(1));
    std::vector<float> chunk(512);
    for (int i = 0; i < 512; ++i)
        chunk[static_cast<size_t>(i)] = 0.3f * std::sin(0.05f * float(i));
    std::string stream;
    for (auto _ : state) {
        long samples = 0;
        for (int frame = 0; frame < 60; ++frame) {
            // Chunks that completed by the end of this frame.
            const long end = (frame + 1) * 800L;
            const int chunks = static_cast<int>(end / 512 - samples / 512);
            samples = end;
            stream.clear();
            for (int s = 0; s < 2; ++s) {
                measurement::appendInt(stream, 2);
                measurement::appendInt(stream, chunks);
                measurement::appendInt(stream, 512);
                for (int k = 0; k < chunks * 2; ++k)
                    measurement::appendFloats(stream, chunk.data(), 512);
            }
            measurement::appendFloat(stream, 120.0f);
            for (int i = 0; i < 4; ++i)
                measurement::appendInt64(stream, 0);
            proxies.read(stream);
            analyzer.measurement(0).lock();
            analyzer.measurement(1).lock();
            analyzer.measurement(1).unlock();
            analyzer.measurement(0).unlock();
        }
        benchmark::DoNotOptimize(analyzer.measurement(1).data()[10]);
    }
}
BENCHMARK(BM_AnalyseBothSpectraOneSecond)->Unit(benchmark::kMillisecond);

static void BM_RealTransform2048(benchmark::State& state)
{
    RealFourierTransform fft(2048);
    std::vector<float> x(2048), re(1025), im(1025);
    for (int i = 0; i < 2048; ++i)
        x[static_cast<size_t>(i)] = std::sin(0.1f * float(i));
    for (auto _ : state) {
        fft.transform(x.data(), re.data(), im.data());
        benchmark::DoNotOptimize(re[5]);
    }
}
BENCHMARK(BM_RealTransform2048)->Unit(benchmark::kMicrosecond);
