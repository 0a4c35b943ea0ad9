#pragma once
// The common file dialog (GetOpenFileNameW / GetSaveFileNameW), modal over the editor window.

#include "gui/OpenSaveDialog.h"

#include <string>

#include <windows.h>

#include <commdlg.h>

namespace gui {

class WindowsInterface;

class WindowsOpenSaveDialog : public OpenSaveDialog
{
public:
    WindowsOpenSaveDialog(WindowsInterface& ui, Mode mode);
    void show() override;

    // "Presets|*.qwp|All|*.*" as the dialog wants it: every "|" a NUL, a double NUL at the end.
    static std::wstring nativeFilter(const std::string& filter);

    // The native call, replaceable by tests.
    BOOL (*run)(OPENFILENAMEW* dialog, bool save) = nullptr;

private:
    WindowsInterface& windows_;
};

} // namespace gui
