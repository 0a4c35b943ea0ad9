// Paint cost of one knob change at backing scale 2 with the software canvas: the knob's value moves,
// only the root's dirty rectangle (the knob) is repainted, and the rotated overlay is rendered once per
// change. For comparison: repainting the same rectangle without a change (the cached overlay is drawn
// again) and painting the whole control gallery.

#include "ControlGallery.h"

#include "gui/Canvas.h"
#include "gui/Knob.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr float kScale = 2.0f;

void KnobChangeDirtyRect(benchmark::State& state)
{
    testui::ControlsFixture f(kScale);
    gallery::Gallery g(f);
    gui::Bitmap target(&f.ui.backing());
    target.setLogicalSize(gallery::kWidth, gallery::kHeight);
    target.clear();
    g.paint(target);
    gui::Knob& knob = g.firstKnob();
    const int rendersBefore = knob.overlayRenderCount();
    double area = 0;
    int step = 0;
    for (auto _ : state) {
        knob.value = 1000 + (++step % 2000);
        const gui::Rect dirty = f.root.dirtyRect();
        area = double(dirty.width() * dirty.height());
        gui::Canvas canvas(&target);
        canvas.setClip(dirty);
        f.root.paintTree(canvas);
        f.root.clearDirty();
        benchmark::DoNotOptimize(target.pixels());
    }
    state.counters["dirtyLogicalPixels"] = area;
    state.counters["overlayRendersPerChange"]
        = double(knob.overlayRenderCount() - rendersBefore) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(KnobChangeDirtyRect)->Unit(benchmark::kMicrosecond);

void KnobRepaintWithoutChange(benchmark::State& state)
{
    testui::ControlsFixture f(kScale);
    gallery::Gallery g(f);
    gui::Bitmap target(&f.ui.backing());
    target.setLogicalSize(gallery::kWidth, gallery::kHeight);
    target.clear();
    g.paint(target);
    gui::Knob& knob = g.firstKnob();
    const gui::Rect rect = knob.frame;
    const int rendersBefore = knob.overlayRenderCount();
    for (auto _ : state) {
        gui::Canvas canvas(&target);
        canvas.setClip(rect);
        f.root.paintTree(canvas);
        benchmark::DoNotOptimize(target.pixels());
    }
    state.counters["overlayRenders"] = double(knob.overlayRenderCount() - rendersBefore);
}
BENCHMARK(KnobRepaintWithoutChange)->Unit(benchmark::kMicrosecond);

void WholeGallery(benchmark::State& state)
{
    testui::ControlsFixture f(kScale);
    gallery::Gallery g(f);
    gui::Bitmap target(&f.ui.backing());
    target.setLogicalSize(gallery::kWidth, gallery::kHeight);
    for (auto _ : state) {
        target.clear();
        g.paint(target);
        benchmark::DoNotOptimize(target.pixels());
    }
}
BENCHMARK(WholeGallery)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
