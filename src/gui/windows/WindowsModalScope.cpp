/*
 * Wraps a native modal loop in a scoped object: the constructor releases the editor lock and, when
 * asked, disables the thread's other windows, and the destructor undoes both. A caller puts one in
 * a block around the blocking call, so the restore runs as soon as that block ends.
 */
#include "gui/windows/WindowsModalScope.h"

#include "gui/windows/WindowsControl.h"

namespace gui {

namespace {

struct Collect
{
    HWND own;
    std::vector<HWND>* out;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM data)
{
    auto* c = reinterpret_cast<Collect*>(data);
    // The editor's own window is skipped. Windows that are already hidden or disabled are not
    // collected, so the destructor never enables a window that was off before.
    if (window != c->own && IsWindowVisible(window) && IsWindowEnabled(window))
        c->out->push_back(window);
    return TRUE;
}

} // namespace

WindowsModalScope::WindowsModalScope(WindowsControl* control, bool disableWindows)
    : control_(control)
{
    if (control_ != nullptr)
        held_ = control_->releaseEditorLock();
    if (disableWindows) {
        Collect c { control_ != nullptr ? control_->window() : nullptr, &disabled_ };
        EnumThreadWindows(GetCurrentThreadId(), collectWindow, LPARAM(&c));
        for (HWND w : disabled_)
            EnableWindow(w, FALSE);
    }
}

WindowsModalScope::~WindowsModalScope()
{
    for (HWND w : disabled_)
        if (IsWindow(w))
            EnableWindow(w, TRUE);
    if (control_ != nullptr)
        control_->reacquireEditorLock(held_);
}

} // namespace gui
