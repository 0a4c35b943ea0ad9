/*
 * Looks up the optional DPI functions once per process and measures how monitors scale.
 * `windowsDpiFunctions` fills one shared table of function pointers under `std::call_once`, and
 * pointers it cannot resolve stay null. `windowsMonitorScale` uses `GetDpiForMonitor` from that
 * table when it exists and otherwise the screen's LOGPIXELSY. The smallest and largest scale
 * functions enumerate every monitor through `collectScale`, which folds each monitor's scale into
 * a shared min/max range. `adoptWindowDpiAwareness` gives the calling thread the window's DPI
 * awareness context.
 */
#include "gui/windows/WindowsDisplay.h"

#include <algorithm>
#include <mutex>

namespace gui {

namespace {

// A null module leaves `function` as it was (null by default), and `GetProcAddress` returns null
// for a missing name, so in both cases callers see a null pointer to test. The cast goes through
// `void*` to reach the typed function pointer.
template <class F> void resolve(F& function, HMODULE module, const char* name)
{
    if (module != nullptr)
        function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Passes when the system reports 6.2 or later, service pack 0.0 or later, with each of the four
// fields compared with "greater or equal".
bool atLeastWindows8()
{
    OSVERSIONINFOEXW version {};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwMajorVersion = 6;
    version.dwMinorVersion = 2;
    version.wServicePackMajor = 0;
    version.wServicePackMinor = 0;
    ULONGLONG mask = 0;
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMINOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(
               &version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR | VER_SERVICEPACKMINOR, mask)
        != FALSE;
}

// `data` points at three floats: the running minimum, the running maximum, and a flag set to 1
// once any monitor has been visited. Returning TRUE continues the enumeration.
BOOL CALLBACK collectScale(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    auto* range = reinterpret_cast<float*>(data);
    const float s = windowsMonitorScale(monitor);
    range[0] = std::min(range[0], s);
    range[1] = std::max(range[1], s);
    range[2] = 1.0f;
    return TRUE;
}

} // namespace

const WindowsDpiFunctions& windowsDpiFunctions()
{
    static WindowsDpiFunctions functions;
    static std::once_flag once;
    // Runs the lookup exactly once; threads that call at the same time wait until it has finished,
    // so every caller sees the complete table.
    std::call_once(once, [] {
        if (atLeastWindows8()) {
            // Kept loaded for the life of the process, as the system's own DLLs are.
            HMODULE shcore = LoadLibraryW(L"Shcore.dll");
            resolve(functions.getDpiForMonitor, shcore, "GetDpiForMonitor");
        }
        // `GetModuleHandleW` takes no reference, so there is nothing to release; if the module is
        // not found the handle is null and all five pointers stay null.
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        resolve(functions.areDpiAwarenessContextsEqual, user32, "AreDpiAwarenessContextsEqual");
        resolve(functions.getAwarenessFromDpiAwarenessContext, user32, "GetAwarenessFromDpiAwarenessContext");
        resolve(functions.getThreadDpiAwarenessContext, user32, "GetThreadDpiAwarenessContext");
        resolve(functions.getWindowDpiAwarenessContext, user32, "GetWindowDpiAwarenessContext");
        resolve(functions.setThreadDpiAwarenessContext, user32, "SetThreadDpiAwarenessContext");
    });
    return functions;
}

float windowsMonitorScale(HMONITOR monitor)
{
    const WindowsDpiFunctions& f = windowsDpiFunctions();
    if (f.getDpiForMonitor != nullptr) {
        UINT x = 96, y = 96;
        // A failed call falls back to 96, which gives scale 1. Example: 144 x 144 gives 144 / 96 =
        // 1.5, and the larger axis is used when they differ.
        if (FAILED(f.getDpiForMonitor(monitor, 0 /* effective DPI */, &x, &y)))
            x = y = 96;
        return float(std::max(x, y)) * (1.0f / 96.0f);
    }
    // This fallback reads the whole screen's LOGPIXELSY and ignores `monitor`. Example: 120 gives
    // 1.25; a missing DC or a non-positive value counts as 96.
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return float(dpi > 0 ? dpi : 96) * (1.0f / 96.0f);
}

float windowsSmallestMonitorScale()
{
    // The minimum starts at 3, so the result is never above 3. A flag still at 0 (enumeration
    // failed or found no monitor) gives 1.
    float range[3] = { 3.0f, 0.0f, 0.0f };
    if (!EnumDisplayMonitors(nullptr, nullptr, collectScale, LPARAM(range)) || range[2] == 0.0f)
        return 1.0f;
    return range[0];
}

float windowsLargestMonitorScale()
{
    // Same range as above; here the maximum starts at 0 and is raised by each monitor.
    float range[3] = { 3.0f, 0.0f, 0.0f };
    if (!EnumDisplayMonitors(nullptr, nullptr, collectScale, LPARAM(range)) || range[2] == 0.0f)
        return 1.0f;
    return range[1];
}

void adoptWindowDpiAwareness(HWND window)
{
    const WindowsDpiFunctions& f = windowsDpiFunctions();
    // All five context functions are required; when any is missing, the call does nothing.
    if (!f.hasContextFunctions())
        return;
    HANDLE windowContext = f.getWindowDpiAwarenessContext(window);
    // The thread is left as it is when the window reports no context or when both contexts are
    // already equal.
    if (windowContext != nullptr && !f.areDpiAwarenessContextsEqual(f.getThreadDpiAwarenessContext(), windowContext))
        f.setThreadDpiAwarenessContext(windowContext);
}

} // namespace gui
