// The floor under the Windows editor's idle figure: a bare Win32 program under Wine with a top-level
// window, a child window, timers at the given periods on the child and optionally a GL context on it,
// whose loop sleeps in MsgWaitForMultipleObjects as the windowed host's does. No plug-in is loaded.
//   x86_64-w64-mingw32-gcc -O2 -o wine-idle-floor.exe wine-idle-floor.c -lgdi32 -lopengl32
//   wine wine-idle-floor.exe SECONDS GL PERIOD_MS...   (GL 1 makes a context current once and swaps)
#include <stdlib.h>
#include <windows.h>
static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_TIMER)
        return 0;
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}
int main(int argc, char** argv)
{
    int seconds = atoi(argv[1]);
    int gl = atoi(argv[2]);
    WNDCLASSW wc = { 0 };
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(0);
    wc.lpszClassName = L"FloorTop";
    wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
    RegisterClassW(&wc);
    WNDCLASSW cc = wc;
    cc.lpszClassName = L"FloorChild";
    cc.style = CS_OWNDC;
    cc.hbrBackground = 0;
    RegisterClassW(&cc);
    HWND top = CreateWindowExW(
        0, L"FloorTop", L"floor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 866, 639, 0, 0, wc.hInstance, 0);
    HWND child = CreateWindowExW(0, L"FloorChild", L"", WS_CHILD | WS_VISIBLE, 0, 0, 850, 600, top, 0, wc.hInstance, 0);
    ShowWindow(top, SW_SHOWNORMAL);
    UpdateWindow(top);
    if (gl) {
        HDC dc = GetDC(child);
        PIXELFORMATDESCRIPTOR pfd = { 0 };
        pfd.nSize = sizeof(pfd);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 24;
        pfd.cAlphaBits = 8;
        SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd);
        HGLRC rc = wglCreateContext(dc);
        wglMakeCurrent(dc, rc);
        SwapBuffers(dc);
        wglMakeCurrent(0, 0);
    }
    for (int i = 3; i < argc; ++i)
        SetTimer(child, i, atoi(argv[i]), 0);
    DWORD end = GetTickCount() + seconds * 1000;
    for (;;) {
        DWORD now = GetTickCount();
        if ((int)(end - now) <= 0)
            break;
        MsgWaitForMultipleObjects(0, 0, FALSE, end - now, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}
