// Cost of the signal-processing stages per sample, in 256-sample blocks at 48 kHz.
// Run: build/bench/benchmarks/wave/wave_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "wave/AlignedBuffer.h"
#include "wave/Environment.h"
#include "wave/FloatParameterSource.h"
#include "wave/Input.h"
#include "wave/ModulatingDelayLine.h"
#include "wave/MultiMixer.h"
#include "wave/SimpleMixer.h"
#include "wave/Source.h"
#include "wave/VolumeFilter.h"

using namespace wave;

namespace {

constexpr int kBlock = 256;

// A noise source that fills its block once; cheap to pull.
class NoiseSource : public wave::Source
{
public:
    // Draws kBlock samples once from a uniform distribution over -1 to 1 with the given seed, so
    // each source is deterministic and noise generation stays out of the timings.
    NoiseSource(wave::Environment* env, unsigned seed)
        : wave::Source(env)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& x : samples_)
            x = d(rng);
    }
    // Copies the first count stored samples on every pull, so each cycle sees the same data; count
    // must not exceed kBlock.
    void produce(wave::Block* b, int count, int) override
    {
        for (int i = 0; i < count; ++i)
            b->data()[i] = samples_[static_cast<std::size_t>(i)];
        b->setConstant(false);
    }

private:
    std::vector<float> samples_ = std::vector<float>(kBlock);
};

struct Graph
{
    Graph() { env.setSampleRate(48000.0f); }
    // One processing cycle: beginCycle, pull kBlock samples from out, then advance the clock by
    // the same count.
    void cycle(wave::Producer& out)
    {
        env.beginCycle();
        benchmark::DoNotOptimize(out.fetch(kBlock).data());
        env.advance(kBlock);
    }
    wave::Environment env;
};

// Adds the counter "per_sample": CPU seconds per sample (printed with an SI prefix, "n" for ns).
void perSample(benchmark::State& state, int samplesPerIteration = kBlock)
{
    // kIsIterationInvariantRate with kInvert divides elapsed time by iterations ×
    // samplesPerIteration: 2.56 µs for one 256-sample iteration gives 10 ns per sample.
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(samplesPerIteration),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ModulatingDelayLineAllPass(benchmark::State& state)
{
    Graph g;
    NoiseSource src(&g.env, 3);
    ModulatingDelayLine line(&g.env, 200.0f);
    line.setInput(&src);
    line.delayTime = 87.0f;
    line.delayModulationDepth = 0.6f;
    line.delayModulationRate = 0.9f;
    // Arg 0 runs without amplitude modulation, Arg 3 with a depth of 0.3.
    line.amplitudeModulationDepth = static_cast<float>(state.range(0)) * 0.1f;
    g.env.reset(wave::Environment::ResetKind::Active);
    for (auto _ : state)
        g.cycle(line);
    perSample(state);
}
BENCHMARK(BM_ModulatingDelayLineAllPass)->Arg(0)->Arg(3);

// The unnormalised 16-point Hadamard butterfly over 16 aligned blocks, in place: the feedback
// matrix of a 16-line network.
void hadamard16(float* const* x, int count)
{
    // Four stages (h = 8, 4, 2, 1) of eight butterflies each. Each pairs line i with line i + h,
    // keeping the sum in i and b − a in i + h: 32 add/subtract pairs per sample index.
    for (int h = 8; h >= 1; h >>= 1)
        for (int base = 0; base < 16; base += 2 * h)
            for (int i = base; i < base + h; ++i) {
                // __restrict lets the compiler assume the two lines never overlap, which holds for
                // the distinct buffers, so the inner loop can be vectorised.
                float* __restrict a = x[i];
                float* __restrict b = x[i + h];
                for (int n = 0; n < count; ++n) {
                    const float s = a[n] + b[n];
                    const float d = b[n] - a[n];
                    a[n] = s;
                    b[n] = d;
                }
            }
}

void BM_Hadamard16(benchmark::State& state)
{
    std::vector<std::unique_ptr<AlignedBuffer<float>>> lines;
    float* ptrs[16];
    for (int i = 0; i < 16; ++i) {
        // Sixteen separate aligned buffers, filled with the sine of a running index so every line
        // holds different values.
        lines.push_back(std::make_unique<AlignedBuffer<float>>(kBlock));
        for (int n = 0; n < kBlock; ++n)
            (*lines.back())[n] = std::sin(static_cast<float>(i * kBlock + n));
        ptrs[i] = lines.back()->data();
    }
    for (auto _ : state) {
        hadamard16(ptrs, kBlock);
        // Renormalise (1/16 for the two transforms) so values stay bounded across iterations.
        for (int i = 0; i < 16; ++i)
            for (int n = 0; n < kBlock; ++n)
                ptrs[i][n] *= 0.25f;
        // Makes the in-place writes count as observed, so the compiler cannot drop a transform
        // whose results are never read.
        benchmark::ClobberMemory();
    }
    state.SetLabel("16 lines, per line-sample");
    perSample(state, 16 * kBlock);
}
BENCHMARK(BM_Hadamard16);

// The 16 x 16 column mixer of a network: MultiMixer with constant gains.
void BM_MultiMixer16x16(benchmark::State& state)
{
    Graph g;
    std::vector<std::unique_ptr<NoiseSource>> inputs;
    MultiMixer mixer(&g.env, 16, 16);
    for (int i = 0; i < 16; ++i) {
        inputs.push_back(std::make_unique<NoiseSource>(&g.env, 10u + static_cast<unsigned>(i)));
        mixer.setInput(i, inputs.back().get());
        for (int j = 0; j < 16; ++j)
            mixer.gain(i, j).setTarget(((i * 7 + j) % 3) * 0.25f, 0.0f);
    }
    for (auto _ : state) {
        g.env.beginCycle();
        // All 16 outputs are pulled between one beginCycle and advance, the same order
        // Graph::cycle keeps for a single output.
        for (int j = 0; j < 16; ++j)
            benchmark::DoNotOptimize(mixer.output(j).fetch(kBlock).data());
        g.env.advance(kBlock);
    }
    state.SetLabel("per output-sample");
    perSample(state, 16 * kBlock);
}
BENCHMARK(BM_MultiMixer16x16);

void BM_SimpleMixer8(benchmark::State& state)
{
    const bool moving = state.range(0) != 0;
    Graph g;
    std::vector<std::unique_ptr<NoiseSource>> inputs;
    SimpleMixer mixer(&g.env, 8);
    for (int i = 0; i < 8; ++i) {
        inputs.push_back(std::make_unique<NoiseSource>(&g.env, 30u + static_cast<unsigned>(i)));
        mixer.setInput(i, inputs.back().get());
        mixer.gain(i).setTarget(0.5f, 0.0f);
    }
    // One untimed cycle first, so the first pull after setup stays out of the figures.
    g.cycle(mixer);
    int n = 0;
    for (auto _ : state) {
        // With Arg 1, every fourth iteration sets a new target, alternating 0.9 and 0.1. At the
        // first, n becomes 1 and 1/4 = 0 picks 0.9; at the fifth, n is 5 and 5/4 = 1 picks 0.1.
        // That is one change every 1024 samples.
        if (moving && n++ % 4 == 0)
            for (int i = 0; i < 8; ++i)
                mixer.gain(i).setTarget((n / 4) % 2 == 0 ? 0.9f : 0.1f, 20.0f);
        g.cycle(mixer);
    }
    state.SetLabel(moving ? "8 inputs, moving gains" : "8 inputs, constant gains");
    perSample(state);
}
BENCHMARK(BM_SimpleMixer8)->Arg(0)->Arg(1);

void BM_VolumeFilter(benchmark::State& state)
{
    const bool moving = state.range(0) != 0;
    Graph g;
    NoiseSource src(&g.env, 50);
    VolumeFilter v(&g.env, 0.5f);
    v.setInput(&src);
    g.cycle(v);
    int n = 0;
    for (auto _ : state) {
        // Same schedule as BM_SimpleMixer8: a new gain target every 1024 samples, alternating 0.9
        // and 0.1.
        if (moving && n++ % 4 == 0)
            v.gain.setTarget((n / 4) % 2 == 0 ? 0.9f : 0.1f, 20.0f);
        g.cycle(v);
    }
    state.SetLabel(moving ? "moving gain" : "constant gain");
    perSample(state);
}
BENCHMARK(BM_VolumeFilter)->Arg(0)->Arg(1);

} // namespace
