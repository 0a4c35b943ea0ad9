#pragma once
// Hardware drawing: an OpenGL 1.3 context on the window (WGL) and one render thread that paints the
// dirty tree under the editor lock, paced by the desktop compositor's vertical blank. After half a
// second without a frame the thread sleeps until something is invalidated (a change, an animation, a
// paint), the window is resized or the thread is stopped, so a quiet editor costs nothing here.

#include "gui/Canvas.h"
#include "gui/OpenGLRenderer.h"
#include "gui/windows/WindowsControl.h"

#include <atomic>
#include <functional>
#include <memory>

namespace gui {

class AcceleratedWindowsControl : public WindowsControl
{
public:
    // "GraphicsAcceleration": the low four bits choose the frame period.
    AcceleratedWindowsControl(WindowsInterface& ui, int graphicsAcceleration);
    ~AcceleratedWindowsControl() override;

    // [UI thread] WGL set-up on the current window; false means: use software drawing.
    bool setUpOpenGL();
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void resizeTo(const Point& logicalSize) override;
    void releaseLockIfHeld() override;
    // [editor lock held] Also wakes a sleeping render thread.
    void invalidateInParent(const Rect& rect) override;

    // The frame period P (ms) of a "GraphicsAcceleration" value and the frame skip n for a display
    // period R: the smallest n >= 0 with P <= (n + 1.5) R.
    static double framePeriodMs(int graphicsAcceleration);
    static int frameSkip(double framePeriodMs, double refreshPeriodMs);

    bool renderThreadRunning() const { return thread_ != nullptr; }
    // Passes without a frame after which the render thread sleeps (about half a second).
    static constexpr int kIdlePassesBeforeSleeping = 30;
    // Whether the render thread sleeps until something is invalidated.
    bool renderThreadAsleep() const { return asleep_.load(); }
    // Passes the render thread has made (for tests: a sleeping thread makes none).
    int renderPasses() const { return passes_.load(); }
    // [render thread, context current, editor lock held] Called after each frame is painted and before
    // it is presented (tests read the back buffer here).
    std::function<void(OpenGLRenderer&, const IntRect& viewport)> frameHook;

    // Stops the render thread: 1 keeps the GL resources, 2 deletes the textures first.
    void stopRenderThread(int request);

protected:
    void beforeWindowChange() override;
    bool afterWindowChange() override;

private:
    static DWORD WINAPI threadEntry(void* self);
    void renderLoop();
    // [render thread] Whether the tree has something to draw on a visible window.
    bool frameWanted();
    // [render thread] Sleeps until something is invalidated, a resize or a stop request.
    void sleepUntilWanted();
    bool renderFrame();
    void startRenderThread();
    bool setPixelFormat(HDC dc);

    int acceleration_;
    std::unique_ptr<OpenGLRenderer> renderer_;
    Canvas canvas_;
    HGLRC context_ = nullptr;
    HDC threadDc_ = nullptr;
    HANDLE wake_ = nullptr;
    HANDLE frameDone_ = nullptr;
    HANDLE invalidated_ = nullptr; // auto-reset: set when the tree is invalidated while the thread sleeps
    HANDLE thread_ = nullptr;
    std::atomic<int> stopRequest_ { 0 };
    std::atomic<bool> asleep_ { false };
    std::atomic<int> passes_ { 0 };
    int resizeNesting_ = 0;
};

} // namespace gui
