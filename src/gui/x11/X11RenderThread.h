#pragma once
// The render thread of a hardware-drawn X11 editor window: its own X connection and GLX context on
// the editor's window, painting the whole tree through the OpenGL renderer under the editor lock
// when something is dirty, once per frame period. After half a second without a frame it sleeps
// until the main thread wakes it (something became dirty), so an idle editor costs nothing here.

#include <memory>

typedef struct _XDisplay Display;

namespace gui {

class X11Control;

class X11RenderThread
{
public:
    // The GLX visual for a hardware window on `display` (its id), 0 when GLX offers none.
    static unsigned long chooseVisual(Display* display);
    // Sets up GLX on `window` (created with the visual above) and starts the thread; null when GL is
    // unusable or the renderer refuses the driver (the caller then draws in software).
    // `acceleration` is the "GraphicsAcceleration" setting.
    static std::unique_ptr<X11RenderThread> start(X11Control& control, unsigned long window, int acceleration);
    // Stops the thread, deleting the GL resources on it.
    ~X11RenderThread();

    // [main thread, under the editor lock] The number of the next frame the thread will paint.
    int nextFrame() const;
    // [main thread, editor lock not held] Waits until frame `frame` is on the window (a second at
    // most); false on time-out.
    bool waitForFrame(int frame);

    int framesDrawn() const;
    // [main thread] Something is dirty: a sleeping thread makes a pass at once.
    void wake();
    static constexpr int kIdlePassesBeforeSleeping = 30;
    // The frame period in ms for a "GraphicsAcceleration" value (its low four bits: 2 gives
    // 33.333336, 3 gives 50, anything else 16.666668).
    static double framePeriodMs(int acceleration);

private:
    struct State;
    explicit X11RenderThread(std::unique_ptr<State> state);
    void run();
    std::unique_ptr<State> state_;
};

} // namespace gui
