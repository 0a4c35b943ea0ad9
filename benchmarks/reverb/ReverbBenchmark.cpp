// The reverb alone (both voices, input and output stages) over 256-frame blocks of stereo noise at
// 48 kHz. Counters: "rtf" is CPU seconds per second of audio (0.01 = 1 % of one core) and
// "ns/frame" the time per stereo frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ReverbHarness.h"
#include "support/DenormalGuard.h"

namespace {
constexpr int kRate = 48000;
constexpr int kBlock = 256;

std::vector<float> noise(int n, uint32_t seed)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (auto& v : x) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int32_t>(seed)) * 2.3e-10f;
    }
    return x;
}

void run(benchmark::State& state, bool worst)
{
    DenormalGuard guard;
    ReverbHarness h(static_cast<float>(kRate));
    if (worst) {
        h.reverb->setSpace(1.0f);
        h.reverb->setCharacter(1.0f);
        for (int b = 0; b < 6; ++b)
            h.reverb->setDecayBand(b, true, 5.0f + 1.5f * static_cast<float>(b), b % 2 ? 1.6f : 0.6f, 1.0f, 7);
    }
    const int n = kRate; // one second per iteration
    const auto inL = noise(n, 1), inR = noise(n, 2);
    std::vector<float> outL(static_cast<size_t>(n)), outR(static_cast<size_t>(n));
    h.process(inL.data(), inR.data(), outL.data(), outR.data(), n, kBlock); // warm up, settle ramps
    for (auto _ : state) {
        h.process(inL.data(), inR.data(), outL.data(), outR.data(), n, kBlock);
        benchmark::DoNotOptimize(outL.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["rtf"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns/frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReverbDefaults(benchmark::State& state)
{
    run(state, false);
}
void BM_ReverbWorstCase(benchmark::State& state)
{
    run(state, true);
}

} // namespace

BENCHMARK(BM_ReverbDefaults)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ReverbWorstCase)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
