#pragma once
// Monitors and their scale. The DPI functions are looked up once per process: "GetDpiForMonitor" from
// "Shcore.dll" (Windows 8 and later only) and the DPI-awareness-context functions of "user32.dll";
// whatever is missing is simply not used.

#include <windows.h>

namespace gui {

struct WindowsDpiFunctions
{
    HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
    BOOL(WINAPI* areDpiAwarenessContextsEqual)(HANDLE, HANDLE) = nullptr;
    int(WINAPI* getAwarenessFromDpiAwarenessContext)(HANDLE) = nullptr;
    HANDLE(WINAPI* getThreadDpiAwarenessContext)() = nullptr;
    HANDLE(WINAPI* getWindowDpiAwarenessContext)(HWND) = nullptr;
    HANDLE(WINAPI* setThreadDpiAwarenessContext)(HANDLE) = nullptr;

    bool hasContextFunctions() const
    {
        return areDpiAwarenessContextsEqual != nullptr && getAwarenessFromDpiAwarenessContext != nullptr
            && getThreadDpiAwarenessContext != nullptr && getWindowDpiAwarenessContext != nullptr
            && setThreadDpiAwarenessContext != nullptr;
    }
};

// [any thread] Resolved on first use.
const WindowsDpiFunctions& windowsDpiFunctions();

// The monitor's scale (DPI / 96): the larger effective DPI of the two axes with "GetDpiForMonitor"
// (96 when it fails), else the screen's LOGPIXELSY.
float windowsMonitorScale(HMONITOR monitor);
// The smallest (initial scale) or largest (size before a window exists) scale over all monitors;
// 1 when the monitors cannot be enumerated.
float windowsSmallestMonitorScale();
float windowsLargestMonitorScale();

// The calling thread takes the window's DPI awareness context when they differ (render threads).
void adoptWindowDpiAwareness(HWND window);

} // namespace gui
