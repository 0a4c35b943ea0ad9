/*
 * Draws a window's control tree with OpenGL on a thread of its own. setUpOpenGL makes the context,
 * the renderer and three events, and a WM_PAINT starts the thread. Its loop draws a frame under
 * the editor lock whenever the dirty rectangle is not empty, times each swap against the
 * compositor's vertical blank and, after enough idle passes, sleeps until an invalidation or a
 * wake. Stopping posts a request and joins the thread with the editor lock released; a request of
 * 2 also deletes the renderer's textures in the context. resizeTo waits for one frame drawn at the
 * new size.
 */
#include "gui/windows/AcceleratedWindowsControl.h"

#include "gui/windows/WindowsDisplay.h"
#include "gui/windows/WindowsInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <dwmapi.h>

namespace gui {

namespace {

void* loadGL(const char* name)
{
    PROC p = wglGetProcAddress(name);
    const auto v = reinterpret_cast<std::intptr_t>(p);
    // wglGetProcAddress may report failure with these small values rather than null, so such names
    // are looked up among the exports instead.
    if (v == 0 || v == 1 || v == 2 || v == 3 || v == -1) {
        // OpenGL 1.1 entry points are exports of opengl32 itself.
        HMODULE gl = GetModuleHandleW(L"opengl32.dll");
        p = gl != nullptr ? GetProcAddress(gl, name) : nullptr;
    }
    return reinterpret_cast<void*>(p);
}

// The compositor's timing, loaded on first use ("dwmapi.dll" is absent on some systems).
using CompositionTiming = HRESULT(WINAPI*)(HWND, DWM_TIMING_INFO*);

CompositionTiming compositionTiming()
{
    // Resolved once. A missing library or export leaves null, and callers then run without
    // compositor timing.
    static CompositionTiming function = [] {
        HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
        return dwm != nullptr ? reinterpret_cast<CompositionTiming>(
                   reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetCompositionTimingInfo")))
                              : nullptr;
    }();
    return function;
}

bool readTiming(DWM_TIMING_INFO& info)
{
    CompositionTiming f = compositionTiming();
    if (f == nullptr)
        return false;
    // The structure is cleared and sized before each call, and no window is passed.
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    return SUCCEEDED(f(nullptr, &info));
}

double counterMs()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / frequency;
}

// The compositor's times and periods are counter ticks; this converts them to milliseconds on the
// same scale as counterMs.
double ticksToMs(ULONGLONG ticks)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(ticks) * 1000.0 / double(f.QuadPart);
}

} // namespace

AcceleratedWindowsControl::AcceleratedWindowsControl(WindowsInterface& ui, int graphicsAcceleration)
    : WindowsControl(ui)
    , acceleration_(graphicsAcceleration)
{
}

AcceleratedWindowsControl::~AcceleratedWindowsControl()
{
    // Request 2 lets the thread delete its textures while the context still exists.
    stopRenderThread(2);
    if (context_ != nullptr)
        wglDeleteContext(context_);
    if (wake_ != nullptr)
        CloseHandle(wake_);
    if (frameDone_ != nullptr)
        CloseHandle(frameDone_);
    if (invalidated_ != nullptr)
        CloseHandle(invalidated_);
}

double AcceleratedWindowsControl::framePeriodMs(int graphicsAcceleration)
{
    // The low four bits choose the frame period: 2 gives about 30 frames a second, 3 gives twenty,
    // and anything else about 60.
    switch (graphicsAcceleration & 0x0F) {
    case 2:
        return 33.333336;
    case 3:
        return 50.0;
    default:
        return 16.666668;
    }
}

int AcceleratedWindowsControl::frameSkip(double framePeriodMs, double refreshPeriodMs)
{
    if (!(refreshPeriodMs > 0.0))
        return 0;
    int n = 0;
    // Counts the refreshes skipped between frames. 33.3 ms frames on a 16.7 ms display give 1
    // (33.3 > 25 but not > 41.7), so every second pass draws; a period of at most 1.5 refreshes
    // gives 0.
    while (framePeriodMs > (n + 1.5) * refreshPeriodMs && n < 100)
        ++n;
    return n;
}

bool AcceleratedWindowsControl::setPixelFormat(HDC dc)
{
    PIXELFORMATDESCRIPTOR pfd {};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cAlphaBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0)
        return false;
    // A format already in place is not set again.
    if (GetPixelFormat(dc) == format)
        return true;
    return SetPixelFormat(dc, format, &pfd) != FALSE;
}

bool AcceleratedWindowsControl::setUpOpenGL()
{
    if (window_ == nullptr)
        return false;
    HDC dc = GetDC(window_);
    if (dc == nullptr)
        return false;
    bool ok = setPixelFormat(dc);
    // The context and renderer are made once; later calls reuse them.
    if (ok && context_ == nullptr)
        context_ = wglCreateContext(dc);
    ok = ok && context_ != nullptr && wglMakeCurrent(dc, context_);
    if (ok) {
        using ExtensionsString = const char*(WINAPI*)();
        using SwapInterval = BOOL(WINAPI*)(int);
        auto extensions = reinterpret_cast<ExtensionsString>(loadGL("wglGetExtensionsStringEXT"));
        auto swapInterval = reinterpret_cast<SwapInterval>(loadGL("wglSwapIntervalEXT"));
        const char* list = extensions != nullptr ? extensions() : nullptr;
        // Without the swap-control extension, setup fails.
        ok = list != nullptr && std::strstr(list, "WGL_EXT_swap_control") != nullptr && swapInterval != nullptr;
        if (ok)
            swapInterval(0); // the render thread paces itself
        if (ok && renderer_ == nullptr) {
            renderer_ = std::make_unique<OpenGLRenderer>(windowsInterface().backing());
            ok = renderer_->initialize(&loadGL, acceleration_) == OpenGLRenderer::Support::Ok;
            if (!ok)
                renderer_.reset();
        }
        if (ok && frameDone_ == nullptr) {
            // wake_ stays set until reset, so it cuts every wait short. invalidated_ resets itself
            // after waking one wait. frameDone_ marks a finished pass for resizeTo.
            wake_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            invalidated_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            if (wake_ != nullptr && invalidated_ != nullptr)
                frameDone_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        }
        // Setup counts as done only when all three events exist, and startRenderThread checks
        // frameDone_ for that.
        ok = ok && frameDone_ != nullptr;
        wglMakeCurrent(nullptr, nullptr);
    }
    ReleaseDC(window_, dc);
    canvas_.setTarget(renderer_.get());
    return ok;
}

void AcceleratedWindowsControl::startRenderThread()
{
    if (thread_ != nullptr || frameDone_ == nullptr || window_ == nullptr)
        return;
    stopRequest_ = 0;
    // A wake left over would cut every wait of the new thread short.
    ResetEvent(wake_);
    thread_ = CreateThread(nullptr, 0, &AcceleratedWindowsControl::threadEntry, this, 0, nullptr);
    if (thread_ != nullptr)
        SetThreadPriority(thread_, THREAD_PRIORITY_ABOVE_NORMAL);
}

void AcceleratedWindowsControl::stopRenderThread(int request)
{
    if (thread_ == nullptr)
        return;
    // The request is stored before the wake so the loop sees it when its wait returns.
    stopRequest_ = request;
    SetEvent(wake_);
    // The render thread takes the editor lock for each frame: this thread must not hold it meanwhile.
    const int held = releaseEditorLock();
    WaitForSingleObject(thread_, INFINITE);
    reacquireEditorLock(held);
    CloseHandle(thread_);
    thread_ = nullptr;
    // Cleared after the join so a later thread does not wake at once.
    ResetEvent(wake_);
    stopRequest_ = 0;
}

void AcceleratedWindowsControl::releaseLockIfHeld()
{
    stopRenderThread(2);
    WindowsControl::releaseLockIfHeld();
}

DWORD WINAPI AcceleratedWindowsControl::threadEntry(void* self)
{
    static_cast<AcceleratedWindowsControl*>(self)->renderLoop();
    return 0;
}

bool AcceleratedWindowsControl::frameWanted()
{
    lockEditor();
    const bool wanted = !dirtyRect().isEmpty() && window_ != nullptr && IsWindowVisible(window_) && !destroying();
    unlockEditor();
    return wanted;
}

// The exchange sets invalidated_ once per sleep however many rectangles arrive; asleep_ is raised
// before the sleeping thread looks at the tree.
void AcceleratedWindowsControl::invalidateInParent(const Rect& rect)
{
    WindowsControl::invalidateInParent(rect);
    // Called under the editor lock: a thread that looked at the tree before sleeping saw this
    // rectangle, or it is asleep now and this wakes it.
    if (!rect.isEmpty() && asleep_.load() && asleep_.exchange(false))
        SetEvent(invalidated_);
}

void AcceleratedWindowsControl::sleepUntilWanted()
{
    asleep_ = true;
    if (!frameWanted()) {
        HANDLE events[2] = { wake_, invalidated_ };
        WaitForMultipleObjects(2, events, FALSE, INFINITE);
    }
    asleep_ = false;
}

bool AcceleratedWindowsControl::renderFrame()
{
    lockEditor();
    bool drawn = false;
    HWND window = window_;
    if (!dirtyRect().isEmpty() && window != nullptr && IsWindowVisible(window) && !destroying()) {
        const IDeviceBacking& grid = windowsInterface().backing();
        IntRect viewport = grid.toDevice(bounds());
        if (isFullScreen()) {
            viewport.top += 1;
            viewport.bottom += 1;
        }
        renderer_->beginFrame(viewport);
        canvas_.setTranslation({ 0, 0 });
        canvas_.setOpacity(255);
        canvas_.setClip(bounds());
        paintTree(canvas_);
        clearDirty();
        if (frameHook)
            frameHook(*renderer_, viewport);
        drawn = true;
        ++framesDrawn_;
    }
    // Set also when nothing was drawn, so resizeTo's wait ends either way.
    SetEvent(frameDone_);
    unlockEditor();
    return drawn;
}

void AcceleratedWindowsControl::renderLoop()
{
    HWND window = window_;
    adoptWindowDpiAwareness(window);
    const double period = framePeriodMs(acceleration_);
    DWM_TIMING_INFO timing {};
    double refresh = period;
    const bool compositor = readTiming(timing) && timing.rateRefresh.uiNumerator != 0;
    // Example: a 60/1 Hz rate gives 16.67 ms.
    if (compositor)
        refresh = 1000.0 * double(timing.rateRefresh.uiDenominator) / double(timing.rateRefresh.uiNumerator);
    const int skip = frameSkip(period, refresh);
    HDC dc = GetDC(window);
    ULONGLONG lastBlank = compositor ? timing.qpcVBlank : 0;
    double predictedBlank = 0;
    int idlePasses = 0;
    for (unsigned pass = 0; stopRequest_.load() == 0; ++pass) {
        if (idlePasses >= kIdlePassesBeforeSleeping) {
            sleepUntilWanted();
            idlePasses = 0;
            // The pass count restarts at 0 after waking, so the first pass draws even when frames
            // are skipped.
            pass = 0;
            if (stopRequest_.load() != 0)
                break;
        }
        ++passes_;
        const double start = counterMs();
        bool rendered = false;
        // The context is made current only for a frame to draw: on a quiet editor a pass costs one
        // look at the dirty rectangle under the lock (making a context current is not cheap, under
        // Wine it is a round trip to the X server).
        const bool wanted = pass % unsigned(skip + 1) == 0 && frameWanted();
        const bool current = wanted && dc != nullptr && wglMakeCurrent(dc, context_);
        if (current)
            rendered = renderFrame();
        else
            Sleep(1);
        // Each pass that draws nothing counts toward sleeping; a drawn frame restarts the count.
        idlePasses = rendered ? 0 : idlePasses + 1;
        const double renderMs = counterMs() - start;
        double lateness = 0;
        bool cancelled = false;
        if (compositor && rendered) {
            // Wait for a new vertical blank, at most 50 looks.
            DWM_TIMING_INFO now {};
            // Polls for a new blank each millisecond. The predicted time ends the polling when the
            // compositor's blank time stops advancing, and a wake cancels the swap.
            for (int i = 0; i < 50; ++i) {
                if (!readTiming(now)) {
                    break;
                }
                if (now.qpcVBlank != lastBlank || (predictedBlank > 0 && counterMs() > predictedBlank))
                    break;
                if (WaitForSingleObject(wake_, 1) == WAIT_OBJECT_0) {
                    cancelled = true;
                    break;
                }
            }
            if (now.qpcVBlank != 0)
                lastBlank = now.qpcVBlank;
            double r = refresh;
            // A refresh period from the compositor that differs by more than 0.1 ms replaces the
            // rate read at start.
            if (now.qpcRefreshPeriod != 0 && std::abs(ticksToMs(now.qpcRefreshPeriod) - refresh) > 0.1)
                r = ticksToMs(now.qpcRefreshPeriod);
            // Present 6 ms after the blank (at once on fast displays).
            const double margin = r < 15.0 ? 0.0 : 6.0;
            const double blankMs = std::min(ticksToMs(lastBlank), counterMs());
            // Positive lateness means the present point has passed; until then the thread waits up
            // to 50 ms more. A first lateness of at most 0.5 ms counts as none, so only a late
            // frame shortens the next wait.
            lateness = counterMs() - blankMs - margin;
            const bool firstLate = lateness > 0.5;
            for (int i = 0; !cancelled && lateness <= 0 && i < 50; ++i) {
                if (WaitForSingleObject(wake_, 1) == WAIT_OBJECT_0)
                    cancelled = true;
                lateness = counterMs() - blankMs - margin;
            }
            if (!firstLate)
                lateness = 0;
            // The next blank is predicted 1.25 refreshes after this one; a blank time not updated
            // by then stops the next poll.
            predictedBlank = blankMs + 1.25 * r;
        }
        const double beforeSwap = counterMs();
        if (rendered && !cancelled)
            SwapBuffers(dc);
        if (current)
            wglMakeCurrent(nullptr, nullptr);
        const double swapMs = counterMs() - beforeSwap;
        const double low = refresh < 15.0 ? 1.0 : 5.0;
        // Example: refresh 16.67 ms, render 3 ms and swap 1 ms with no lateness wait floor(12.67)
        // = 12 ms. The wait is at least 5 ms (1 ms on displays faster than 15 ms) and at most 100
        // ms.
        const double wait = std::clamp(std::floor(refresh - renderMs - swapMs - lateness), low, 100.0);
        WaitForSingleObject(wake_, DWORD(wait));
    }
    // Only a request of 2 deletes the textures, with the context current on this thread.
    if (stopRequest_.load() == 2 && dc != nullptr && wglMakeCurrent(dc, context_)) {
        if (renderer_ != nullptr) {
            const std::vector<unsigned> names = renderer_->textures()->takeAll();
            if (!names.empty())
                renderer_->functions().DeleteTextures(int(names.size()), names.data());
        }
        wglMakeCurrent(nullptr, nullptr);
    }
    if (dc != nullptr)
        ReleaseDC(window, dc);
}

void AcceleratedWindowsControl::resizeTo(const Point& logicalSize)
{
    if (isFullScreen()) {
        WindowsControl::resizeTo(logicalSize); // kept for later: no frame to wait for
        return;
    }
    // Only the outermost of nested resizes signals and waits.
    const bool outermost = resizeNesting_++ == 0;
    // Set before the resize so the thread's waits do not block while the size changes; it is reset
    // once the frame is done.
    if (outermost && thread_ != nullptr)
        SetEvent(wake_);
    WindowsControl::resizeTo(logicalSize);
    if (outermost && thread_ != nullptr) {
        invalidateAll();
        ResetEvent(frameDone_);
        // Released because the render thread needs the editor lock to draw the frame being waited
        // for.
        const int held = releaseEditorLock();
        // One frame at the new size; a render thread that cannot draw (hidden window) gives up in 1 s.
        WaitForSingleObject(frameDone_, 1000);
        reacquireEditorLock(held);
        ResetEvent(wake_);
    }
    --resizeNesting_;
}

void AcceleratedWindowsControl::beforeWindowChange()
{
    // Request 1 stops the thread and keeps the textures.
    stopRenderThread(1);
}

bool AcceleratedWindowsControl::afterWindowChange()
{
    HDC dc = window_ != nullptr ? GetDC(window_) : nullptr;
    // The new window gets the pixel format as well.
    const bool ok = dc != nullptr && setPixelFormat(dc);
    if (dc != nullptr)
        ReleaseDC(window_, dc);
    return ok;
}

LRESULT AcceleratedWindowsControl::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps {};
        HDC dc = BeginPaint(window, &ps);
        if (thread_ == nullptr && dc != nullptr) {
            // Until the render thread runs, one software frame keeps the window from being blank.
            invalidateAll();
            paintBackBuffer();
            backBuffer().copyTo(dc, 0, 0);
            invalidateAll(); // the render thread's first frame paints everything
        } else if (thread_ != nullptr) {
            // What the system lost (the window uncovered or mapped again, a screen without a
            // compositor keeping its content) is drawn again by the next frame.
            const float s = windowsInterface().backingScale();
            // Converts device pixels to logical ones, rounded outward: at scale 1.5, 3..10 becomes
            // 2..7.
            invalidateInParent({ std::floor(float(ps.rcPaint.left) / s), std::floor(float(ps.rcPaint.top) / s),
                std::ceil(float(ps.rcPaint.right) / s), std::ceil(float(ps.rcPaint.bottom) / s) });
        }
        EndPaint(window, &ps);
        // Each paint tries to start the thread; the call returns at once when the thread is
        // already running or setup has not completed.
        startRenderThread();
        return 0;
    }
    return WindowsControl::windowProc(window, message, wParam, lParam);
}

} // namespace gui
