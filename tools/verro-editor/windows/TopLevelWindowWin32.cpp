/*
 * Provides the Win32 top-level host window that a plug-in editor is embedded in. create registers
 * a window class once, opens an overlapping window sized so its client area matches the request,
 * and wraps it in a TopLevelWindowWin32. The wrapper stores a pointer to itself in the window's
 * user data so the static window procedure can reach it. A close request only clears the open
 * flag, which pumpEvents reports after draining the thread's message queue. capture copies the
 * screen pixels over the client area, or over the whole primary screen, into top-down RGBA bytes.
 */
#include "TopLevelWindow.h"

#include "support/windows/WindowsText.h"

#include <windows.h>

#include <string>

namespace tinyhost {

namespace {

// Registration and CreateWindowExW both name the class by this string, so they must stay the same.
constexpr wchar_t kClassName[] = L"VerroEditorHost";

class TopLevelWindowWin32 final : public TopLevelWindow
{
public:
    explicit TopLevelWindowWin32(HWND window)
        : window_(window)
    {
        // Until this runs, proc finds no pointer and passes every message to DefWindowProcW.
        SetWindowLongPtrW(window_, GWLP_USERDATA, LONG_PTR(this));
    }
    ~TopLevelWindowWin32() override
    {
        // The pointer is cleared first so that messages sent while the window is torn down no
        // longer reach this object through proc.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
        // Dispatches whatever the destruction left queued on this thread before the object goes
        // away.
        pumpEvents();
    }

    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<TopLevelWindowWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Returning 0 keeps DefWindowProcW from destroying the window on close. The window lives
        // until the destructor, and the host sees the close only as pumpEvents returning false.
        if (message == WM_CLOSE && self != nullptr) {
            self->open_ = false;
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    clap_window_t parent() const override
    {
        clap_window_t w {};
        w.api = CLAP_WINDOW_API_WIN32;
        w.win32 = window_;
        return w;
    }

    void resize(int width, int height) override
    {
        RECT r { 0, 0, width, height };
        // Grows the requested client size by the frame and caption of the window's current style,
        // so the client area, where the editor sits, ends up width by height.
        AdjustWindowRect(&r, DWORD(GetWindowLongW(window_, GWL_STYLE)), FALSE);
        SetWindowPos(
            window_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Every window of this thread (the editor's too) gets its messages here.
    bool pumpEvents() override
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return open_;
    }

    // There is no descriptor to wait on here; messages arrive only through pumpEvents.
    int eventFd() const override { return -1; }

    void screenOrigin(int& x, int& y) override
    {
        POINT origin { 0, 0 };
        ClientToScreen(window_, &origin);
        x = int(origin.x);
        y = int(origin.y);
    }

    bool capture(int& width, int& height, std::vector<uint8_t>& rgba, bool wholeScreen) override
    {
        // Pending paints and moves are handled before the pixels are read.
        pumpEvents();
        RECT client {};
        if (!GetClientRect(window_, &client))
            return false;
        width = client.right;
        height = client.bottom;
        // An empty client area gives false with nothing captured, even when the whole screen was
        // asked for.
        if (width <= 0 || height <= 0)
            return false;
        POINT origin { 0, 0 };
        ClientToScreen(window_, &origin);
        if (wholeScreen) {
            // The copy then starts at the screen's top-left corner and spans the primary screen's
            // size.
            origin = { 0, 0 };
            width = GetSystemMetrics(SM_CXSCREEN);
            height = GetSystemMetrics(SM_CYSCREEN);
        }
        // Block transfer from the screen, which shows the children as they are (an OpenGL child too).
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the section top-down, so row 0 is the top row, as the RGBA
        // output expects.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bool ok = false;
        if (section != nullptr && bits != nullptr) {
            HGDIOBJ old = SelectObject(memory, section);
            ok = BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != FALSE;
            // Makes sure GDI has finished writing into the section's bits before the loop below
            // reads them.
            GdiFlush();
            SelectObject(memory, old);
            const auto* bgrx = static_cast<const uint8_t*>(bits);
            // Each 32-bit B,G,R,X pixel becomes R,G,B,A with opaque alpha: bytes 10,20,30,x turn
            // into 30,20,10,255.
            rgba.resize(std::size_t(width) * std::size_t(height) * 4);
            for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) {
                rgba[4 * i] = bgrx[4 * i + 2];
                rgba[4 * i + 1] = bgrx[4 * i + 1];
                rgba[4 * i + 2] = bgrx[4 * i];
                rgba[4 * i + 3] = 255;
            }
        }
        // The GDI objects are released whether or not the copy succeeded.
        if (section != nullptr)
            DeleteObject(section);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return ok;
    }

private:
    HWND window_;
    bool open_ = true;
};

} // namespace

std::unique_ptr<TopLevelWindow> TopLevelWindow::create(
    int width, int height, const std::string& title, std::string& error)
{
    // The class is registered once per process. A failed registration leaves the flag false, so
    // the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc {};
        wc.lpfnWndProc = &TopLevelWindowWin32::proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        wc.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = kClassName;
        if (RegisterClassW(&wc) == 0) {
            error = "cannot register the host window class";
            return nullptr;
        }
        registered = true;
    }
    // WS_CLIPCHILDREN keeps the parent's gray background from painting over the embedded editor
    // child.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT r { 0, 0, width, height };
    AdjustWindowRect(&r, style, FALSE);
    // The window is created at 0,0 with the outer size from AdjustWindowRect, so its client area
    // is width by height.
    HWND window = CreateWindowExW(0, kClassName, support::toWide(title).c_str(), style, 0, 0, r.right - r.left,
        r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        error = "cannot create the host window";
        return nullptr;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // The wrapper's constructor stores itself in the window's user data; until then, proc gives
    // every message default handling.
    return std::make_unique<TopLevelWindowWin32>(window);
}

} // namespace tinyhost
