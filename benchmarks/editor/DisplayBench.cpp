// Frame costs of the reverb display (software canvas, 850 x 400 logical pixels):
//   BM_DisplayFrame/S      advance (both spectra presented, twelve reverb curves moved) and paint at
//                          backing scale S (1 or 2), with six decay-rate and six post EQ bands in use
//   BM_PresentBothSpectra  the two presenters and plotters alone, one new spectrum each per frame

#include "DisplayFixture.h"

#include "gui/Bitmap.h"
#include "gui/Canvas.h"
#include "params/ItemEnableState.h"

#include <benchmark/benchmark.h>

using namespace core;
using namespace editor;
using namespace params;

namespace {

void feed(displaytest::FakeSpectrum& s, int frame)
{
    std::vector<float>& v = s.values();
    for (size_t k = 1; k < v.size(); ++k)
        v[k] = 0.05f / (1.0f + float(k) * 0.01f) * (1.0f + 0.3f * float((k + size_t(frame)) % 5));
    s.publish();
}

void allBands(VeroPlugin& p)
{
    for (int b = 0; b < 6; ++b) {
        p.postEQ[b].state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
        p.postEQ[b].shape.setValue(static_cast<float>(b % 5), 0);
        p.postEQ[b].frequency.setValue(5.0f + 1.7f * float(b), 0);
        p.postEQ[b].gain.setValue(b % 2 == 0 ? 4.0f : -5.0f, 0);
        p.decayEQ[b].state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
        p.decayEQ[b].shape.setValue(static_cast<float>(b % 4), 0);
        p.decayEQ[b].frequency.setValue(5.5f + 1.6f * float(b), 0);
        p.decayEQ[b].rate.setValue(b % 2 == 0 ? 0.5f : -0.7f, 0);
    }
    p.analyzerMode.setValue(static_cast<float>(AnalyzerMode::ReverbPost), 0);
    p.changes().notifyListeners(PluginListener::ParametersChanged, -1);
}

// One frame's painting, out of line so that a profiler can count it alone (callgrind's
// --toggle-collect='*paintFrame*').
[[gnu::noinline]] void paintFrame(ReverbDisplay& d, gui::Canvas& canvas)
{
    d.paintTree(canvas);
}

void BM_DisplayFrame(benchmark::State& state)
{
    displaytest::DisplayFixture f(static_cast<float>(state.range(0)));
    ReverbDisplay& d = *f.display;
    allBands(f.plugin);
    gui::Bitmap target(&f.ui.backing());
    target.setLogicalSize(d.width(), d.height());
    gui::Canvas canvas(&target);
    canvas.setClip({ 0, 0, d.width(), d.height() });
    int frame = 0;
    // Two seconds of frames first, so that all twelve reverb curves run.
    for (; frame < 120; ++frame) {
        feed(f.post, frame);
        d.advance(16.7f);
    }
    // And one frame painted, so that what the first paint works out once (the EQ curves, the texts)
    // stays out of the figures.
    target.fillRect({ 0, 0, d.width(), d.height() }, gui::Color(20, 27, 36));
    d.paintTree(canvas);
    for (auto _ : state) {
        feed(f.pre, frame);
        feed(f.post, frame++);
        d.advance(16.7f);
        target.fillRect({ 0, 0, d.width(), d.height() }, gui::Color(20, 27, 36));
        paintFrame(d, canvas);
        benchmark::DoNotOptimize(target.pixels());
    }
    int running = 0;
    for (const auto& c : d.reverbCurves())
        running += c.age >= 0.0f;
    state.counters["reverb_curves"] = running;
}
BENCHMARK(BM_DisplayFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PresentBothSpectra(benchmark::State& state)
{
    displaytest::DisplayFixture f(2.0f);
    ReverbDisplay& d = *f.display;
    f.plugin.analyzerMode.setValue(static_cast<float>(AnalyzerMode::PrePost), 0);
    f.plugin.changes().notifyListeners(PluginListener::ParametersChanged, -1);
    int frame = 0;
    for (auto _ : state) {
        feed(f.pre, frame);
        feed(f.post, frame++);
        bool changed = d.plotter(0).update(16.7f, d);
        changed = d.plotter(1).update(16.7f, d) || changed;
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_PresentBothSpectra)->Unit(benchmark::kMicrosecond);

} // namespace
