#pragma once
// Hardware drawing: an OpenGL 1.3 context on the window (WGL) and one render thread that paints the
// dirty tree under the editor lock, paced by the desktop compositor's vertical blank.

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

    // The frame period P (ms) of a "GraphicsAcceleration" value and the frame skip n for a display
    // period R: the smallest n >= 0 with P <= (n + 1.5) R.
    static double framePeriodMs(int graphicsAcceleration);
    static int frameSkip(double framePeriodMs, double refreshPeriodMs);

    bool renderThreadRunning() const { return thread_ != nullptr; }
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
    // [render thread] Whether the tree has something to draw.
    bool frameWanted();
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
    HANDLE thread_ = nullptr;
    std::atomic<int> stopRequest_ { 0 };
    int resizeNesting_ = 0;
};

} // namespace gui
