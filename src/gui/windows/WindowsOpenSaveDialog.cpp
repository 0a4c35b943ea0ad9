/*
 * Runs the common open or save dialog synchronously. show() converts the filter, folder and
 * default extension to wide strings and fills an OPENFILENAMEW. It calls the native function, or
 * the run hook, inside a modal scope, then stores success and the chosen path and fires completed.
 */
#include "gui/windows/WindowsOpenSaveDialog.h"

#include "gui/windows/WindowsControl.h"
#include "gui/windows/WindowsInterface.h"
#include "gui/windows/WindowsModalScope.h"
#include "support/windows/WindowsText.h"

#include <commdlg.h>

using support::fromWide;
using support::toWide;

namespace gui {

namespace {

BOOL runNative(OPENFILENAMEW* dialog, bool save)
{
    return save ? GetSaveFileNameW(dialog) : GetOpenFileNameW(dialog);
}

} // namespace

WindowsOpenSaveDialog::WindowsOpenSaveDialog(WindowsInterface& ui, Mode mode)
    : OpenSaveDialog(mode)
    , windows_(ui)
{
}

std::wstring WindowsOpenSaveDialog::nativeFilter(const std::string& filter)
{
    // For example "A|*.a" becomes A NUL *.a NUL NUL: the first appended NUL ends the last pattern
    // and the second ends the list.
    std::wstring out = toWide(filter);
    for (wchar_t& c : out)
        if (c == L'|')
            c = L'\0';
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

void WindowsOpenSaveDialog::show()
{
    WindowsControl* control = windows_.windowControl();
    HWND owner = control != nullptr ? control->window() : nullptr;
    const std::wstring filterText = nativeFilter(filter);
    const std::wstring folder = toWide(initialFolder);
    const std::wstring extension = toWide(defaultExtension);
    // The dialog writes the chosen path here; the zeroed buffer means no file name is preselected.
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW dialog {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.value().empty() ? nullptr : filterText.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.Flags = OFN_OVERWRITEPROMPT;
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    BOOL chosen = FALSE;
    {
        // The scope ends before success is set and completed fires, so listeners run with the lock
        // taken again and the windows enabled.
        WindowsModalScope modal(control, true);
        chosen = (run != nullptr ? run : &runNative)(&dialog, mode == Save);
    }
    success = chosen != FALSE;
    if (chosen) {
        // Forces a terminator inside the buffer before converting.
        file[MAX_PATH - 1] = 0;
        chosenPath = fromWide(file);
    }
    completed.fire(this);
}

} // namespace gui
