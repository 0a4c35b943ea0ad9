#pragma once
// In-place text entry through a native EDIT control over the editor's rectangle, with the text's
// font; keys that end or move the editing go to the portable protocol of gui::TextEditor.

#include "gui/Color.h"
#include "gui/TextEditor.h"

#include <windows.h>

namespace gui {

class WindowsInterface;

class WindowsTextEditor : public TextEditor
{
public:
    explicit WindowsTextEditor(WindowsInterface& ui);
    ~WindowsTextEditor() override;

    HWND editWindow() const { return edit_; }
    // The device rectangle of a logical one: each edge floor(scale x edge + 0.7).
    RECT deviceRect() const;
    Color sampledBackground() const { return background_; }

protected:
    void platformShow() override;
    void platformHide() override;
    void platformMove() override;
    void platformReadText() override;
    void platformSetText(const std::string& value) override;

private:
    static LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::string readBox();
    void sampleBackground();

    WindowsInterface& windows_;
    HWND edit_ = nullptr;
    WNDPROC previous_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH brush_ = nullptr;
    Color background_;
    bool closing_ = false;
};

} // namespace gui
