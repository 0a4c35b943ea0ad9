/*
 * Implements the toolkit's platform hooks on Windows. The factory methods cast the generic
 * UserInterface to WindowsInterface and build the Windows dialog, menu, text and editor classes.
 * The other methods query the screen, clipboard and double-click settings, or show a message box.
 * Those methods go through ui_, which setInterface supplies. While ui_ is null they use no owner
 * window and scale 1, and messageBox does nothing.
 */
#include "gui/windows/WindowsPlatformDelegate.h"

#include "gui/MessageBox.h"
#include "gui/windows/WindowsControl.h"
#include "gui/windows/WindowsInterface.h"
#include "gui/windows/WindowsModalScope.h"
#include "gui/windows/WindowsOpenSaveDialog.h"
#include "gui/windows/WindowsPopupMenu.h"
#include "gui/windows/WindowsSelectFolderDialog.h"
#include "gui/windows/WindowsText.h"
#include "gui/windows/WindowsTextEditor.h"
#include "support/windows/WindowsText.h"

#include <cmath>
#include <cstring>

using support::fromWide;
using support::toWide;

namespace gui {

namespace {

int WINAPI systemMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, unsigned flags)
{
    return MessageBoxW(owner, text, title, flags);
}

} // namespace

std::unique_ptr<OpenSaveDialog> WindowsPlatformDelegate::newOpenSaveDialog(UserInterface& ui, int mode)
{
    // Any mode other than Save gives an Open dialog.
    return std::make_unique<WindowsOpenSaveDialog>(
        static_cast<WindowsInterface&>(ui), mode == OpenSaveDialog::Save ? OpenSaveDialog::Save : OpenSaveDialog::Open);
}

std::unique_ptr<PopupMenu> WindowsPlatformDelegate::newPopupMenu(UserInterface& ui)
{
    return std::make_unique<WindowsPopupMenu>(static_cast<WindowsInterface&>(ui));
}

std::unique_ptr<SelectFolderDialog> WindowsPlatformDelegate::newFolderDialog(UserInterface& ui)
{
    return std::make_unique<WindowsSelectFolderDialog>(static_cast<WindowsInterface&>(ui));
}

std::unique_ptr<Text> WindowsPlatformDelegate::newText(UserInterface& ui)
{
    return std::make_unique<WindowsText>(ui.backing());
}

std::unique_ptr<TextEditor> WindowsPlatformDelegate::newTextEditor(UserInterface& ui)
{
    return std::make_unique<WindowsTextEditor>(static_cast<WindowsInterface&>(ui));
}

Point WindowsPlatformDelegate::availableScreenSize() const
{
    // Fallback size, kept when the monitor query fails.
    float width = 1024, height = 768;
    HWND window = ui_ != nullptr ? HWND(ui_->nativeWindow()) : nullptr;
    MONITORINFO info {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
        width = float(info.rcMonitor.right - info.rcMonitor.left);
        height = float(info.rcMonitor.bottom - info.rcMonitor.top);
    }
    const float scale = ui_ != nullptr ? ui_->backingScale() : 1.0f;
    // The result is in logical units, with floor(165 x scale) device pixels taken off the height.
    // At scale 1.5 a 1920x1080 monitor gives 1920/1.5 = 1280 wide and (1080 - 247)/1.5 = 555.33
    // high.
    return { width / scale, (height - std::floor(165.0f * scale)) / scale };
}

std::string WindowsPlatformDelegate::readClipboardText()
{
    HWND owner = ui_ != nullptr ? HWND(ui_->nativeWindow()) : nullptr;
    // The format is checked before opening, so without text the clipboard is never opened. A
    // failed open also gives an empty string.
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner))
        return {};
    std::string out;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const SIZE_T bytes = GlobalSize(data);
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Up to the first NUL within the block: a block without one is not read past its end.
            const std::size_t units = bytes / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < units && text[length] != 0)
                ++length;
            out = fromWide({ text, length });
            GlobalUnlock(data);
        }
    }
    // Reached on every path after a successful open, including when the data or the lock is
    // missing.
    CloseClipboard();
    return out;
}

int WindowsPlatformDelegate::doubleClickDistance() const
{
    // The height of the double-click rectangle, used as a single distance.
    return GetSystemMetrics(SM_CYDOUBLECLK);
}

int WindowsPlatformDelegate::doubleClickTimeMs() const
{
    return int(GetDoubleClickTime());
}

void WindowsPlatformDelegate::writeClipboardText(const std::string& text)
{
    HWND owner = ui_ != nullptr ? HWND(ui_->nativeWindow()) : nullptr;
    const std::wstring wide = toWide(text);
    if (!OpenClipboard(owner))
        return;
    if (EmptyClipboard()) {
        // Includes the terminating NUL: "ab" copies 3 wide characters, which is 6 bytes.
        const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            if (void* p = GlobalLock(memory)) {
                std::memcpy(p, wide.c_str(), bytes);
                GlobalUnlock(memory);
                // After a successful SetClipboardData the system owns the memory, so it is freed
                // only when the call fails.
                if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
                    GlobalFree(memory);
            } else {
                GlobalFree(memory);
            }
        }
    }
    CloseClipboard();
}

void WindowsPlatformDelegate::messageBox(const std::string& text, int flags, std::function<void()> onOK)
{
    if (ui_ == nullptr || ui_->windowControl() == nullptr)
        return;
    HWND owner = HWND(ui_->nativeWindow());
    // Only the editor's own thread shows message boxes.
    if (GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId())
        return;
    const std::wstring title = toWide(messageBoxTitle(flags));
    const std::wstring body = toWide(text);
    // Flags that ask for cancel give OK and Cancel buttons; otherwise the box has only OK.
    const unsigned style = messageBoxHasCancel(flags) ? MB_OKCANCEL : MB_OK;
    int result = 0;
    {
        // The scope ends before onOK runs, so the callback runs with the lock taken again and the
        // windows enabled.
        WindowsModalScope modal(ui_->windowControl(), true);
        auto show = showMessageBox != nullptr ? showMessageBox : &systemMessageBox;
        result = show(owner, body.c_str(), title.c_str(), style);
    }
    // Any result other than IDOK, or an empty function, skips the callback.
    if (result == IDOK && onOK)
        onOK();
}

} // namespace gui
