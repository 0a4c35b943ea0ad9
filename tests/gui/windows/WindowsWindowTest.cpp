// The editor window under Wine: class registration, software and OpenGL painting, the render thread,
// timers, input messages, full screen and scale choice.

#include "WindowTestSupport.h"
#include "gui/InputTypes.h"
#include "gui/Timer.h"
#include "gui/windows/AcceleratedWindowsControl.h"
#include "gui/windows/NativeWindowsControl.h"
#include "gui/windows/WindowsInput.h"
#include "gui/windows/WindowsInterface.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace gui;
using namespace support;
using wintest::HostWindow;
using wintest::pump;

namespace {

WindowsInterface::Options options(HWND parent, float hostScale, int acceleration, int width = 240, int height = 160)
{
    WindowsInterface::Options o;
    o.parent = parent;
    o.hostScale = hostScale;
    o.graphicsAcceleration = acceleration;
    DeviceBacking grid(hostScale != 0.0f ? hostScale : 1.0f);
    o.rect = { 0, 0, grid.toDevice(float(width)), grid.toDevice(float(height)) };
    return o;
}

std::string className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    std::string out;
    for (const wchar_t* p = name; *p != 0; ++p)
        out += char(*p);
    return out;
}

// A control that records the input it receives.
class Recorder : public Control
{
public:
    using Control::Control;
    bool wheelStep(const Point&, int flags, float value, int axis) override
    {
        lastFlags = flags;
        lastAxis = axis;
        lastStep = value;
        return true;
    }
    bool keyPressed(int code, char32_t) override
    {
        lastKey = code;
        return code == KeyLeft;
    }
    void mouseDown(int button, const Point& point, int flags) override
    {
        ++presses;
        lastPoint = point;
        Control::mouseDown(button, point, flags);
    }
    int lastFlags = -1, lastAxis = -1, lastKey = 0, presses = 0;
    float lastStep = 0;
    Point lastPoint;
};

// The threads of this process.
int threadCount()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    int count = 0;
    THREADENTRY32 entry {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    CloseHandle(snapshot);
    return count;
}

// A shell drop of one file as Explorer hands it over: a DROPFILES block with the point and the
// UTF-16 list (each name ends in NUL, the list in a second one).
HGLOBAL dropOf(const std::wstring& path, POINT at)
{
    const size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

class DropRecorder : public UserInterface::DropListener
{
public:
    void fileDropped(const std::string& path, const Point& point) override
    {
        paths.push_back(path);
        points.push_back(point);
    }
    std::vector<std::string> paths;
    std::vector<Point> points;
};

} // namespace

TEST(WindowsInput, ModifierFlagsAndKeys)
{
    EXPECT_EQ(windowsModifierFlags(MK_SHIFT | MK_CONTROL | MK_LBUTTON, false, false, false),
        ShiftKey | CtrlKey | LeftButtonHeld);
    EXPECT_EQ(windowsModifierFlags(MK_RBUTTON | MK_MBUTTON, true, true, true),
        RightButtonHeld | MiddleButtonHeld | AltKey | SystemKey | DoubleClickFlag);
    const struct
    {
        unsigned vk;
        int code;
    } keys[] = { { VK_ESCAPE, 9 }, { VK_END, 8 }, { VK_HOME, 7 }, { VK_LEFT, 4 }, { VK_UP, 2 }, { VK_RIGHT, 5 },
        { VK_DOWN, 3 }, { VK_DELETE, 6 }, { VK_RETURN, 0 }, { 'A', 0 }, { VK_TAB, 0 } };
    for (const auto& k : keys)
        EXPECT_EQ(windowsKeyCode(k.vk), k.code) << k.vk;
}

TEST(WindowsInput, WheelStepAndScroll)
{
    // One notch after a long pause: 1/500 of a step; 10 ms apart: 1/10; 3 scroll lines: 30 pixels.
    WheelInput w = windowsWheel(120, false, 5000, 0, 3);
    EXPECT_FLOAT_EQ(w.step.y, 1.0f / 500.0f);
    EXPECT_FLOAT_EQ(w.scroll.y, 30.0f);
    EXPECT_EQ(w.step.x, 0.0f);
    w = windowsWheel(-240, false, 2, ShiftKey, 3);
    EXPECT_FLOAT_EQ(w.step.y, -0.2f);
    EXPECT_EQ(w.flags, ShiftKey);
    // Ctrl and Shift together turn the vertical wheel sideways, and the controls see neither flag.
    w = windowsWheel(120, false, 100, CtrlKey | ShiftKey | AltKey, 3);
    EXPECT_FLOAT_EQ(w.step.x, 0.01f);
    EXPECT_FLOAT_EQ(w.scroll.x, 25.0f);
    EXPECT_EQ(w.step.y, 0.0f);
    EXPECT_EQ(w.flags, AltKey);
    // The horizontal wheel keeps its flags.
    w = windowsWheel(120, true, 100, CtrlKey | ShiftKey, 3);
    EXPECT_FLOAT_EQ(w.scroll.x, 25.0f);
    EXPECT_EQ(w.flags, CtrlKey | ShiftKey);
}

TEST(WindowsRenderThread, FramePeriodAndSkip)
{
    EXPECT_DOUBLE_EQ(AcceleratedWindowsControl::framePeriodMs(1), 16.666668);
    EXPECT_DOUBLE_EQ(AcceleratedWindowsControl::framePeriodMs(2), 33.333336);
    EXPECT_DOUBLE_EQ(AcceleratedWindowsControl::framePeriodMs(3), 50.0);
    EXPECT_DOUBLE_EQ(AcceleratedWindowsControl::framePeriodMs(2 | 16), 33.333336);
    const double hz60 = 1000.0 / 60.0;
    EXPECT_EQ(AcceleratedWindowsControl::frameSkip(16.666668, hz60), 0);
    // At 30 frames per second on a 60 Hz display every second pass renders.
    EXPECT_EQ(AcceleratedWindowsControl::frameSkip(33.333336, hz60), 1);
    EXPECT_EQ(AcceleratedWindowsControl::frameSkip(50.0, hz60), 2);
    EXPECT_EQ(AcceleratedWindowsControl::frameSkip(16.666668, 1000.0 / 144.0), 1);
    EXPECT_EQ(AcceleratedWindowsControl::frameSkip(16.666668, 0.0), 0);
}

TEST(WindowsInterfaceScale, InitialScaleOrder)
{
    WindowsInterface::Options o;
    o.scaleOverride = 1.5f;
    o.hostScale = 2.0f;
    EXPECT_EQ(WindowsInterface::initialScale(o), 1.5f);
    o.scaleOverride = 0.0f;
    EXPECT_EQ(WindowsInterface::initialScale(o), 2.0f);
    o.hostScale = 0.0f;
    const float monitors = WindowsInterface::initialScale(o);
    EXPECT_GE(monitors, 1.0f);
    EXPECT_LE(monitors, 3.0f);
}

TEST(WindowsWindow, ChildWindowOfItsClassAndClassCount)
{
    HostWindow host;
    const int before = WindowsControl::classUsers();
    {
        WindowsInterface ui(options(host.handle(), 1.0f, 0));
        ASSERT_TRUE(ui.valid());
        EXPECT_FALSE(ui.accelerated());
        HWND child = HWND(ui.nativeWindow());
        EXPECT_EQ(className(child), "QW_UIWindow");
        EXPECT_EQ(GetParent(child), host.handle());
        EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_CHILD);
        EXPECT_EQ(WindowsControl::classUsers(), before + 1);
        EXPECT_FLOAT_EQ(ui.rootControl()->width(), 240.0f);
    }
    EXPECT_EQ(WindowsControl::classUsers(), before);
    // Bad parents: none, or a window that does not exist.
    WindowsInterface none(options(nullptr, 1.0f, 0));
    EXPECT_FALSE(none.valid());
    WindowsInterface gone(options(HWND(std::intptr_t(0x7654321)), 1.0f, 1));
    EXPECT_FALSE(gone.valid());
    EXPECT_EQ(WindowsControl::classUsers(), before);
}

TEST(WindowsWindow, TimersRunOnTheWindow)
{
    HostWindow host;
    WindowsInterface ui(options(host.handle(), 1.0f, 0));
    ASSERT_TRUE(ui.valid());
    std::unique_ptr<Timer> a = ui.createTimer(), b = ui.createTimer();
    int firedA = 0, firedB = 0;
    a->fired.setHandler(NotifyEvent::function([&](void*) { ++firedA; }));
    b->fired.setHandler(NotifyEvent::function([&](void*) { ++firedB; }));
    a->interval = 20;
    b->interval = 30;
    const int running = ui.windowControl()->timerCount();
    a->start();
    b->start();
    EXPECT_EQ(ui.windowControl()->timerCount(), running + 2);
    EXPECT_TRUE(wintest::pumpUntil([&] { return firedA > 3 && firedB > 2; }, 5000)) << firedA << " " << firedB;
    a->stop();
    const int stoppedAt = firedA;
    pump(100);
    EXPECT_EQ(firedA, stoppedAt);
    b.reset(); // a running timer stops when destroyed
    EXPECT_EQ(ui.windowControl()->timerCount(), running);
    // Started on another thread: the start is posted to the window's thread.
    std::thread([&] { a->start(); }).join();
    EXPECT_EQ(ui.windowControl()->timerCount(), running);
    EXPECT_TRUE(wintest::pumpUntil([&] { return firedA > stoppedAt; }, 5000));
    EXPECT_EQ(ui.windowControl()->timerCount(), running + 1);
}

// An editor with nothing to paint ticks every 100 ms after half a second; input, a wake from another
// thread and painting bring the 10 ms tick back.
TEST(WindowsWindow, QuietEditorTicksSlowly)
{
    for (int acceleration : { 0, 1 }) {
        HostWindow host;
        WindowsInterface ui(options(host.handle(), 1.0f, acceleration));
        ASSERT_TRUE(ui.valid());
        WindowsControl& control = *ui.windowControl();
        int ticks = 0;
        ui.idle.setHandler(NotifyEvent::function([&](void*) { ++ticks; }));
        EXPECT_EQ(control.idleTickPeriod(), WindowsControl::kIdleTickMs);
        pump(1500);
        ASSERT_EQ(control.idleTickPeriod(), WindowsControl::kQuietTickMs) << "acceleration " << acceleration;
        ticks = 0;
        pump(1000);
        EXPECT_LE(ticks, 14);
        EXPECT_GE(ticks, 5);
        std::thread([&] { control.wakeIdleTick(); }).join();
        pump(30);
        EXPECT_EQ(control.idleTickPeriod(), WindowsControl::kIdleTickMs);
        pump(1500);
        EXPECT_EQ(control.idleTickPeriod(), WindowsControl::kQuietTickMs);
        SendMessageW(control.window(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(control.idleTickPeriod(), WindowsControl::kIdleTickMs);
        // Something to paint every tick keeps it fast.
        ui.idle.setHandler(NotifyEvent::function([&](void*) { control.invalidateAll(); }));
        pump(1500);
        EXPECT_EQ(control.idleTickPeriod(), WindowsControl::kIdleTickMs);
        ui.idle.setHandler(nullptr);
        ui.shutDown();
    }
}

TEST(WindowsWindow, SoftwarePaintingReachesTheScreen)
{
    HostWindow host;
    WindowsInterface ui(options(host.handle(), 1.0f, 0));
    ASSERT_TRUE(ui.valid());
    RootControl& root = *ui.rootControl();
    root.backgroundColor = Color(40, 44, 52);
    wintest::SceneControl scene(ui);
    scene.setFrame({ 0, 0, scene::kWidth, scene::kHeight });
    scene.parent = &root;
    pump(200);
    EXPECT_GT(scene.paints, 0);
    const golden::Image shot = wintest::capture(HWND(ui.nativeWindow()), 240, 160);
    const golden::Image reference = golden::fromBitmap(ui.windowControl()->backBuffer());
    const golden::Difference d = golden::compare(shot, reference, 0);
    EXPECT_FALSE(d.sizeDiffers);
    EXPECT_EQ(d.maxChannel, 0);
    // Only the invalid part is painted again.
    const int paints = scene.paints;
    pump(100);
    EXPECT_EQ(scene.paints, paints);
    scene.invalidate({ 10, 10, 20, 20 });
    pump(100);
    EXPECT_EQ(scene.paints, paints + 1);
}

// Draws the scene at a scale in software and through OpenGL on the render thread; the OpenGL frame is
// read back from the back buffer before it is presented.
class WindowsScales : public testing::TestWithParam<float>
{
};

TEST_P(WindowsScales, OpenGLFrameMatchesSoftware)
{
    const float scale = GetParam();
    HostWindow host;
    golden::Image software, hardware;
    const DeviceBacking grid(scale);
    const int w = grid.toDevice(scene::kWidth), h = grid.toDevice(scene::kHeight);
    for (int acceleration : { 0, 1 }) {
        WindowsInterface ui(options(host.handle(), scale, acceleration));
        ASSERT_TRUE(ui.valid());
        EXPECT_FLOAT_EQ(ui.backingScale(), scale);
        if (acceleration == 1 && !ui.accelerated())
            GTEST_SKIP() << "no usable OpenGL driver: the editor draws in software";
        RootControl& root = *ui.rootControl();
        root.backgroundColor = Color(40, 44, 52);
        wintest::SceneControl scene(ui);
        scene.setFrame({ 0, 0, scene::kWidth, scene::kHeight });
        scene.parent = &root;
        if (acceleration == 0) {
            pump(200);
            software = wintest::capture(HWND(ui.nativeWindow()), w, h);
        } else {
            auto& control = static_cast<AcceleratedWindowsControl&>(*ui.windowControl());
            Bitmap frame(nullptr, w, h);
            volatile bool read = false;
            control.frameHook = [&](OpenGLRenderer& renderer, const IntRect& viewport) {
                EXPECT_EQ(viewport.width(), w);
                renderer.readPixels(w, h, frame.pixels(), frame.rowStride());
                read = true;
            };
            for (int i = 0; i < 100 && !read; ++i)
                pump(20);
            ASSERT_TRUE(read);
            EXPECT_TRUE(control.renderThreadRunning());
            control.stopRenderThread(1);
            control.frameHook = nullptr;
            hardware = golden::fromBitmap(frame);
        }
        if (const char* dir = std::getenv("VERRO_SAVE_WINDOW"))
            golden::writePng(std::string(dir) + "/window_scene_" + std::to_string(int(scale * 100))
                    + (acceleration ? "_gl.png" : "_software.png"),
                acceleration ? hardware : software);
        ui.shutDown();
        scene.parent = nullptr;
    }
    const golden::Difference d = golden::compare(hardware, software, 24);
    std::printf("scale %.2f: mean channel difference %.3f, max %d, pixels over 24: %d of %d\n", scale, d.meanChannel,
        d.maxChannel, d.pixelsOver, w * h);
    EXPECT_FALSE(d.sizeDiffers);
    EXPECT_LT(d.meanChannel, 0.5);
    EXPECT_LT(d.pixelsOver, w * h / 500);
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowsScales, testing::Values(1.0f, 1.5f, 2.0f));

// An OpenGL editor window in a host window, skipped where there is no usable OpenGL driver.
class AcceleratedWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ui_ = std::make_unique<WindowsInterface>(options(host_.handle(), 1.0f, 1));
        ASSERT_TRUE(ui_->valid());
        if (!ui_->accelerated())
            GTEST_SKIP() << "no usable OpenGL driver";
        control_ = &static_cast<AcceleratedWindowsControl&>(*ui_->windowControl());
        control_->backgroundColor = Color(10, 120, 30);
    }

    HostWindow host_;
    std::unique_ptr<WindowsInterface> ui_;
    AcceleratedWindowsControl* control_ = nullptr;
};

TEST_F(AcceleratedWindow, ResizeOnTheHardwarePathReturnsAfterAFrameAtTheNewSize)
{
    WindowsInterface& ui = *ui_;
    AcceleratedWindowsControl& control = *control_;
    pump(300);
    ASSERT_TRUE(control.renderThreadRunning());
    IntRect lastViewport;
    control.frameHook = [&](OpenGLRenderer&, const IntRect& viewport) { lastViewport = viewport; };
    control.lockEditor();
    control.resizeTo({ 400, 300 });
    control.unlockEditor();
    EXPECT_EQ(lastViewport.width(), 400);
    EXPECT_EQ(lastViewport.height(), 300);
    RECT r {};
    GetClientRect(HWND(ui.nativeWindow()), &r);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);
    control.frameHook = nullptr;
}

// A quiet editor's render thread sleeps: no passes at all until something is invalidated; an
// animation keeps it drawing; a resize and a stop request reach it while it sleeps.
TEST_F(AcceleratedWindow, QuietRenderThreadSleepsUntilInvalidated)
{
    WindowsInterface& ui = *ui_;
    AcceleratedWindowsControl& control = *control_;
    pump(100);
    // A resize while no render thread runs (a host's set_size before the window shows) leaves
    // nothing behind that would keep the next thread awake.
    control.stopRenderThread(1);
    control.lockEditor();
    control.resizeTo({ 250, 170 });
    control.unlockEditor();
    const auto asleep = [&] { return control.renderThreadAsleep(); };
    ASSERT_TRUE(wintest::pumpUntil(asleep, 5000));
    ASSERT_TRUE(control.renderThreadRunning());
    const int passes = control.renderPasses();
    pump(500);
    EXPECT_EQ(control.renderPasses(), passes);

    const int frames = control.framesDrawn();
    control.lockEditor();
    control.invalidateAll();
    control.unlockEditor();
    EXPECT_TRUE(wintest::pumpUntil([&] { return control.framesDrawn() > frames; }, 2000));
    ASSERT_TRUE(wintest::pumpUntil(asleep, 5000));

    // Something to paint every tick: the thread draws and stays awake.
    const int before = control.framesDrawn();
    ui.idle.setHandler(NotifyEvent::function([&](void*) { control.invalidateAll(); }));
    pump(1000);
    EXPECT_FALSE(control.renderThreadAsleep());
    EXPECT_GE(control.framesDrawn() - before, 10);
    ui.idle.setHandler(nullptr);
    ASSERT_TRUE(wintest::pumpUntil(asleep, 5000));

    IntRect lastViewport;
    control.frameHook = [&](OpenGLRenderer&, const IntRect& viewport) { lastViewport = viewport; };
    control.lockEditor();
    control.resizeTo({ 300, 200 });
    control.unlockEditor();
    EXPECT_EQ(lastViewport.width(), 300);
    EXPECT_EQ(lastViewport.height(), 200);
    control.frameHook = nullptr;

    ASSERT_TRUE(wintest::pumpUntil(asleep, 5000));
    control.stopRenderThread(1);
    EXPECT_FALSE(control.renderThreadRunning());
    EXPECT_FALSE(control.renderThreadAsleep());
}

TEST(WindowsWindow, WheelKeysAndForwarding)
{
    HostWindow host;
    WindowsInterface ui(options(host.handle(), 2.0f, 0));
    ASSERT_TRUE(ui.valid());
    HWND child = HWND(ui.nativeWindow());
    Recorder recorder(ui);
    recorder.setFrame({ 0, 0, 240, 160 });
    recorder.parent = ui.rootControl();
    pump(50);
    // A click at device (100, 60) is logical (50, 30) at scale 2.
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 60));
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(100, 60));
    EXPECT_EQ(recorder.presses, 1);
    EXPECT_FLOAT_EQ(recorder.lastPoint.x, 50.0f);
    EXPECT_FLOAT_EQ(recorder.lastPoint.y, 30.0f);
    // Ctrl and Shift with the vertical wheel: a sideways step and neither flag.
    POINT screen { 20, 20 };
    ClientToScreen(child, &screen);
    SendMessageW(child, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL | MK_SHIFT, 120), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(recorder.lastAxis, 0);
    EXPECT_EQ(recorder.lastFlags & (CtrlKey | ShiftKey), 0);
    EXPECT_GT(recorder.lastStep, 0.0f);
    // A key the controls handle stays; one they do not goes to the host's top-level window.
    HostWindow::keyDownsSeen = 0;
    SendMessageW(child, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(recorder.lastKey, KeyLeft);
    SendMessageW(child, WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageW(child, WM_KEYDOWN, 'Q', 0);
    pump(50);
    EXPECT_EQ(HostWindow::keyDownsSeen, 2);
    EXPECT_EQ(HostWindow::lastKey, WPARAM('Q'));
    recorder.parent = nullptr;
}

TEST(WindowsWindow, EscapeLeavesFullScreen)
{
    for (int acceleration : { 0, 1 }) {
        HostWindow host;
        WindowsInterface ui(options(host.handle(), 1.0f, acceleration));
        ASSERT_TRUE(ui.valid());
        WindowsControl& control = *ui.windowControl();
        HWND child = control.window();
        const int classes = WindowsControl::classUsers();
        pump(100);
        control.lockEditor();
        control.setFullScreen(true);
        control.unlockEditor();
        ASSERT_TRUE(control.isFullScreen());
        HWND popup = control.window();
        EXPECT_NE(popup, child);
        EXPECT_EQ(control.childWindow(), child);
        EXPECT_EQ(className(popup), "QW_UIWindow");
        EXPECT_TRUE(GetWindowLongW(popup, GWL_STYLE) & WS_POPUP);
        EXPECT_EQ(WindowsControl::classUsers(), classes + 1);
        EXPECT_EQ(ui.nativeWindow(), popup);
        pump(100);
        HostWindow::keyDownsSeen = 0;
        SendMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_FALSE(control.isFullScreen());
        EXPECT_EQ(control.window(), child);
        EXPECT_FALSE(IsWindow(popup));
        EXPECT_EQ(WindowsControl::classUsers(), classes);
        pump(100);
        EXPECT_EQ(HostWindow::keyDownsSeen, 0); // the Escape was used, not forwarded
        // WM_CLOSE while full screen leaves full screen as well.
        control.lockEditor();
        control.setFullScreen(true);
        control.unlockEditor();
        SendMessageW(control.window(), WM_CLOSE, 0, 0);
        EXPECT_FALSE(control.isFullScreen());
        ui.shutDown();
    }
}

// A size and a scale from the host while full screen wait for the return to the host's window: the
// tree keeps covering the screen, and the child takes the new size when full screen ends.
TEST(WindowsWindow, HostResizeInFullScreenWaitsForTheReturn)
{
    for (int acceleration : { 0, 1 }) {
        HostWindow host;
        WindowsInterface ui(options(host.handle(), 1.0f, acceleration));
        ASSERT_TRUE(ui.valid());
        WindowsControl& control = *ui.windowControl();
        HWND child = control.window();
        pump(100);
        control.lockEditor();
        control.setFullScreen(true);
        control.unlockEditor();
        ASSERT_TRUE(control.isFullScreen());
        const Point screen = control.size();
        EXPECT_GT(screen.x, 240.0f);
        control.lockEditor();
        control.resizeTo({ 300, 200 });
        control.unlockEditor();
        EXPECT_EQ(control.size(), screen);
        EXPECT_EQ(control.windowedSize(), Point(300, 200));
        RECT r {};
        GetClientRect(child, &r);
        EXPECT_EQ(r.right, 240);
        // The host's scale as ClapWindowsEditor applies it: the windowed size at the new scale.
        control.lockEditor();
        const Point logical = control.windowedSize();
        ui.setHostScale(2.0f);
        control.resizeTo(logical);
        control.unlockEditor();
        EXPECT_NEAR(control.size().x, screen.x / 2.0f, 1.0f);
        pump(50);
        SendMessageW(control.window(), WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_FALSE(control.isFullScreen());
        EXPECT_EQ(control.size(), Point(300, 200));
        GetClientRect(child, &r);
        EXPECT_EQ(r.right, 600);
        EXPECT_EQ(r.bottom, 400);
        ui.shutDown();
    }
}

TEST(WindowsWindow, HostScaleAndOverride)
{
    HostWindow host;
    {
        WindowsInterface ui(options(host.handle(), 1.3f, 0));
        EXPECT_FLOAT_EQ(ui.backingScale(), 1.25f);
        ui.setHostScale(2.0f);
        EXPECT_FLOAT_EQ(ui.backingScale(), 2.0f);
        EXPECT_TRUE(ui.scaleFixed());
    }
    {
        WindowsInterface::Options o = options(host.handle(), 2.0f, 0);
        o.scaleOverride = 1.5f; // "RetinaEnabled" 150
        WindowsInterface ui(o);
        EXPECT_FLOAT_EQ(ui.backingScale(), 1.5f);
        ui.setHostScale(2.0f);
        EXPECT_FLOAT_EQ(ui.backingScale(), 1.5f);
    }
}

// A file dropped from the shell reaches the portable drop listeners with its UTF-8 path and the point
// in logical pixels; the window takes drops only while the user interface accepts them.
TEST(WindowsWindow, DroppedFilesReachTheDropListeners)
{
    HostWindow host;
    WindowsInterface ui(options(host.handle(), 2.0f, 0));
    ASSERT_TRUE(ui.valid());
    DropRecorder recorder;
    ui.addDropListener(&recorder);
    HWND window = HWND(ui.nativeWindow());
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    ui.acceptDroppedFiles = true;
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    SendMessageW(window, WM_DROPFILES, WPARAM(dropOf(L"C:\\Presets\\Gr\u00fcn Hall.qwp", { 100, 60 })), 0);
    ASSERT_EQ(recorder.paths.size(), 1u);
    EXPECT_EQ(recorder.paths[0], "C:\\Presets\\Gr\xC3\xBCn Hall.qwp");
    EXPECT_FLOAT_EQ(recorder.points[0].x, 50.0f);
    EXPECT_FLOAT_EQ(recorder.points[0].y, 30.0f);
    ui.removeDropListener(&recorder);
    SendMessageW(window, WM_DROPFILES, WPARAM(dropOf(L"C:\\x.qwp", { 1, 1 })), 0);
    EXPECT_EQ(recorder.paths.size(), 1u);
    ui.acceptDroppedFiles = false;
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    ui.shutDown();
}

TEST(WindowsWindow, OpensAndClosesManyTimes)
{
    HostWindow host;
    const int classes = WindowsControl::classUsers();
    // One opening of each kind first: the GL driver keeps threads of its own for the process.
    for (int acceleration : { 0, 1 }) {
        WindowsInterface ui(options(host.handle(), 1.0f, acceleration));
        pump(30);
        ui.shutDown();
    }
    pump(30);
    const int threads = threadCount();
    int accelerated = 0;
    for (int i = 0; i < 40; ++i) {
        WindowsInterface ui(options(host.handle(), 1.0f, i % 2));
        ASSERT_TRUE(ui.valid());
        accelerated += ui.accelerated() ? 1 : 0;
        ui.rootControl()->backgroundColor = Color(uint8_t(i * 5), 80, 90);
        pump(30);
        ui.shutDown();
    }
    EXPECT_EQ(WindowsControl::classUsers(), classes);
    pump(30);
    EXPECT_EQ(threadCount(), threads); // every render thread ended with its window
    std::printf("accelerated windows: %d of 40\n", accelerated);
}
