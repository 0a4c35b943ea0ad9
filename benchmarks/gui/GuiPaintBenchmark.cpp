// Paints the editor-sized scene (850 x 600 logical pixels) at backing scale 2, once per iteration:
// into a gui::Bitmap with the software canvas, and through gui::OpenGLRenderer in an off-screen GLX
// context (the OpenGL case is skipped without a display; it includes glFinish so the GPU work counts).

#include "TestScene.h"

#include "gui/OpenGLRenderer.h"
#if !defined(_WIN32)
#include "gui/x11/GLXOffscreenContext.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr float kScale = 2.0f;

void SoftwareCanvas(benchmark::State& state)
{
    gui::DeviceBacking backing(kScale);
    scene::Assets assets(backing);
    gui::Bitmap target(&backing);
    target.setLogicalSize(scene::kEditorWidth, scene::kEditorHeight);
    for (auto _ : state) {
        target.clear();
        scene::paintEditor(target, assets);
        benchmark::DoNotOptimize(target.pixels());
    }
    state.counters["pixels"] = double(target.pixelWidth()) * target.pixelHeight();
}
BENCHMARK(SoftwareCanvas)->Unit(benchmark::kMillisecond);

#if !defined(_WIN32)
void OpenGL(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY (run under xvfb-run)");
        return;
    }
    gui::DeviceBacking backing(kScale);
    const int w = backing.toDevice(scene::kEditorWidth), h = backing.toDevice(scene::kEditorHeight);
    gui::GLXOffscreenContext context(w, h);
    gui::OpenGLRenderer renderer(backing);
    if (!context.makeCurrent()
        || renderer.initialize(gui::GLXOffscreenContext::loader()) != gui::OpenGLRenderer::Support::Ok) {
        state.SkipWithError("no usable OpenGL");
        return;
    }
    scene::Assets assets(backing);
    for (auto _ : state) {
        renderer.beginFrame({ 0, 0, w, h });
        scene::paintEditor(renderer, assets);
        renderer.functions().Finish();
    }
    state.counters["pixels"] = double(w) * h;
}
BENCHMARK(OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();

// One knob-sized dirty rectangle (64 x 64 logical pixels, 128 x 128 device pixels) repainted: the
// whole scene is offered, the clip keeps the work to the rectangle.
void SoftwareCanvasKnobRepaint(benchmark::State& state)
{
    gui::DeviceBacking backing(kScale);
    scene::Assets assets(backing);
    gui::Bitmap target(&backing);
    target.setLogicalSize(scene::kEditorWidth, scene::kEditorHeight);
    target.clear();
    scene::paintEditor(target, assets);
    const gui::IntRect knob = backing.toDevice(gui::Rect { 400, 260, 464, 324 });
    for (auto _ : state) {
        target.setDeviceClip(knob);
        scene::paintEditor(target, assets);
        benchmark::DoNotOptimize(target.pixels());
    }
}
BENCHMARK(SoftwareCanvasKnobRepaint)->Unit(benchmark::kMicrosecond);
