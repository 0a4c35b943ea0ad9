/*
 * Shows the shell folder browser synchronously. show() trims the start folder and passes it
 * through lParam, so the browse callback preselects it once the dialog is initialised. The browser
 * runs inside a modal scope with OLE initialised for its duration. On success the chosen path is
 * stored with a trailing backslash before completed fires.
 */
#include "gui/windows/WindowsSelectFolderDialog.h"

#include "gui/windows/WindowsControl.h"
#include "gui/windows/WindowsInterface.h"
#include "gui/windows/WindowsModalScope.h"
#include "support/windows/WindowsText.h"

#include <objbase.h>
#include <shlobj.h>

using support::fromWide;
using support::toWide;

namespace gui {

namespace {

int CALLBACK browseCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    // data is zero when there is no start folder. Otherwise it points at the wide path, which
    // lives until show() returns.
    if (message == BFFM_INITIALIZED && data != 0)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

} // namespace

WindowsSelectFolderDialog::WindowsSelectFolderDialog(WindowsInterface& ui)
    : windows_(ui)
{
}

std::wstring WindowsSelectFolderDialog::initialSelection(const std::string& folder)
{
    std::wstring out = toWide(folder);
    // A single remaining separator is kept: "C:\dir\\" becomes "C:\dir", and "\" stays "\".
    while (out.size() > 1 && (out.back() == L'\\' || out.back() == L'/'))
        out.pop_back();
    return out;
}

void WindowsSelectFolderDialog::show()
{
    WindowsControl* control = windows_.windowControl();
    const std::wstring start = initialSelection(folder);
    const std::wstring title = toWide(shownPrompt());
    BROWSEINFOW info {};
    info.hwndOwner = control != nullptr ? control->window() : nullptr;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    info.lpfn = browseCallback;
    info.lParam = start.empty() ? 0 : LPARAM(start.c_str());
    bool chosen = false;
    std::string chosenFolder;
    {
        WindowsModalScope modal(control, true);
        // OleUninitialize is called only when OleInitialize succeeded, which includes S_FALSE when
        // OLE was already initialised on this thread.
        const HRESULT ole = OleInitialize(nullptr);
        if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info)) {
            wchar_t path[MAX_PATH] = {};
            if (SHGetPathFromIDListW(item, path)) {
                chosenFolder = fromWide(path);
                // Every reported folder ends in a backslash: "C:\Data" becomes "C:\Data\", and a
                // path that already ends in one is unchanged.
                if (chosenFolder.empty() || chosenFolder.back() != '\\')
                    chosenFolder += '\\';
                chosen = true;
            }
            CoTaskMemFree(item);
        }
        if (SUCCEEDED(ole))
            OleUninitialize();
    }
    // On cancel or failure, folder keeps its previous value.
    if (chosen)
        folder = chosenFolder;
    success = chosen;
    completed.fire(this);
}

} // namespace gui
