/*
 * HostWindow registers its class on first use and opens a visible top-level window whose procedure
 * counts key-down messages in static members shared by every instance. pump and pumpUntil dispatch
 * the thread's messages for a time or until a condition holds. capture copies a window's client
 * pixels into a golden::Image. SceneControl paints the golden scene from its own Assets and counts
 * its paints.
 */
#include "WindowTestSupport.h"

#include "gui/UserInterface.h"

namespace wintest {

int HostWindow::keyDownsSeen = 0;
WPARAM HostWindow::lastKey = 0;

namespace {

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Key downs are counted and swallowed instead of reaching DefWindowProcW.
    if (message == WM_KEYDOWN) {
        ++HostWindow::keyDownsSeen;
        HostWindow::lastKey = wParam;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HostWindow::HostWindow(int width, int height)
{
    // Registration happens once per process; later windows reuse the class.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc {};
        wc.lpfnWndProc = hostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VerroTestHost";
        wc.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
        RegisterClassW(&wc);
        registered = true;
    }
    RECT r { 0, 0, width, height };
    // Grows the rectangle by the frame so the client area comes out width x height.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    window_ = CreateWindowExW(0, L"VerroTestHost", L"Test host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
        r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

HostWindow::~HostWindow()
{
    DestroyWindow(window_);
    // Dispatches the messages that destruction leaves queued.
    pump(20);
}

void pump(unsigned ms)
{
    const DWORD end = GetTickCount() + ms;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (LONG(end - GetTickCount()) > 0);
}

bool pumpUntil(const std::function<bool()>& done, unsigned maxMs)
{
    const DWORD end = GetTickCount() + maxMs;
    while (!done()) {
        if (LONG(end - GetTickCount()) <= 0)
            return false;
        pump(5);
    }
    return true;
}

golden::Image capture(HWND window, int width, int height)
{
    gui::WindowsBitmap shot(nullptr, width, height);
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    HGDIOBJ old = SelectObject(memory, shot.section());
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, source);
    GdiFlush();
    // GDI leaves the fourth byte 0, which the stored format reads as opaque.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shot.at(x, y) &= 0x00FFFFFFu;
    return golden::fromBitmap(shot);
}

SceneControl::SceneControl(gui::UserInterface& ui)
    : gui::Control(ui)
    , assets_(std::make_unique<scene::Assets>(ui.backing()))
{
}

void SceneControl::paint(gui::Canvas& canvas)
{
    ++paints;
    scene::paint(canvas, *assets_);
}

} // namespace wintest
