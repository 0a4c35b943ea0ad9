// The reverb alone (both voices, input and output stages) over 256-frame blocks of stereo noise at
// 48 kHz. Counters: "rtf" is CPU seconds per second of audio (0.01 = 1 % of one core) and
// "ns/frame" the time per stereo frame. Also the EQ stage the post EQ and the input filters run,
// alone ("per_sample": CPU seconds per sample).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ReverbHarness.h"
#include "reverb/EQStage.h"
#include "support/DenormalGuard.h"
#include "wave/Input.h"

using namespace support;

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

// One EQ stage over 256-sample blocks of noise at 48 kHz.
struct StageBench
{
    explicit StageBench(rv::Shape shape, float slope)
        : stage(&env, shape, slope)
    {
        env.setSampleRate(static_cast<float>(kRate));
        stage.setInput(&input);
    }
    void cycle()
    {
        input.setSource(x.data(), kBlock);
        env.beginCycle();
        benchmark::DoNotOptimize(stage.fetch(kBlock).data());
        env.advance(kBlock);
    }
    static void count(benchmark::State& state)
    {
        state.counters["per_sample"] = benchmark::Counter(
            static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    wave::Environment env;
    wave::Input input { &env };
    rv::EQStage stage;
    std::vector<float> x = noise(kBlock, 3);
};

// A Low Cut at 1, 2 and 8 sections with constant controls.
void BM_EQStageCascade(benchmark::State& state)
{
    StageBench b(rv::Shape::LowCut, static_cast<float>(state.range(0)));
    b.stage.frequency = 7.0f;
    for (auto _ : state)
        b.cycle();
    state.SetLabel(std::to_string(b.stage.sectionCount()) + " sections");
    StageBench::count(state);
}

// A Bell whose frequency keeps moving (a new target every 20 ms): redesigns every 4 to 32 samples.
void BM_EQStageMovingFrequency(benchmark::State& state)
{
    StageBench b(rv::Shape::Bell, 1.0f);
    b.stage.gain = 9.0f;
    b.stage.q = 2.0f;
    b.cycle();
    int n = 0;
    for (auto _ : state) {
        if (n++ % 4 == 0)
            b.stage.frequency.setTarget((n / 4) % 2 == 0 ? 12.0f : 7.0f, 20.0f);
        b.cycle();
    }
    StageBench::count(state);
}

} // namespace

BENCHMARK(BM_EQStageCascade)->Arg(1)->Arg(3)->Arg(8);
BENCHMARK(BM_EQStageMovingFrequency);
BENCHMARK(BM_ReverbDefaults)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ReverbWorstCase)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
