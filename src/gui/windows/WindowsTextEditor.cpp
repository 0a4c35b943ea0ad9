/*
 * Puts a native EDIT child control over the editor window for in-place text editing. platformShow
 * creates and subclasses it with the text's font and alignment and, when unframed, a sampled
 * background. platformHide restores the old window procedure and destroys the control, and
 * platformMove makes it follow rect. Every message to the control passes through editProc, which
 * takes the editor lock and calls handle(). handle() offers keys to the toolkit, reports changes
 * through textTyped, and on focus loss commits and posts PostEnd. While edit_ is null, each
 * platform method does nothing or falls back to the stored text.
 */
#include "gui/windows/WindowsTextEditor.h"

#include "gui/Bitmap.h"
#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/PixelFormat.h"
#include "gui/windows/WindowsControl.h"
#include "gui/windows/WindowsInterface.h"
#include "gui/windows/WindowsText.h"
#include "support/windows/WindowsText.h"

#include <memory>

using support::fromWide;
using support::toWide;

namespace gui {

WindowsTextEditor::WindowsTextEditor(WindowsInterface& ui)
    : TextEditor(ui, std::make_unique<WindowsText>(ui.backing()))
    , windows_(ui)
{
}

WindowsTextEditor::~WindowsTextEditor()
{
    // Removes the control if it is still shown, so no subclassed window keeps a pointer to a
    // destroyed object.
    platformHide();
}

RECT WindowsTextEditor::deviceRect() const
{
    const IntRect d = windows_.backing().toDevice(rect.value());
    return { d.left, d.top, d.right, d.bottom };
}

void WindowsTextEditor::sampleBackground()
{
    RootControl* root = windows_.rootControl();
    if (root == nullptr)
        return;
    // Renders only the pixel at the centre of rect into a 1x1 bitmap: the translation moves that
    // centre to the origin and the clip keeps one pixel. For a rect from (10,20) to (110,40) the
    // translation is (-60,-30).
    Bitmap pixel(nullptr, 1, 1);
    pixel.clear();
    const Rect r = rect;
    Canvas canvas(&pixel);
    canvas.setClip({ 0, 0, 1, 1 });
    canvas.setTranslation({ -(r.left + r.right) / 2, -(r.top + r.bottom) / 2 });
    root->paintTree(canvas);
    // Unpremultiplied so the colour can be used directly as the control's background.
    background_ = unpremultiply(pixel.at(0, 0));
}

void WindowsTextEditor::platformShow()
{
    WindowsControl* control = windows_.windowControl();
    // With no window, or a control already shown, a second show does nothing.
    if (control == nullptr || edit_ != nullptr)
        return;
    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    if (alignment.value() == Alignment::Center)
        style |= ES_CENTER;
    else if (alignment.value() == Alignment::Right)
        style |= ES_RIGHT;
    // Word-wrapped text gets a multiline control that scrolls vertically and accepts Return. Other
    // styles scroll horizontally on a single line.
    if (text().lineStyle == Text::WordWrap)
        style = (style & ~DWORD(ES_AUTOHSCROLL)) | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    const RECT r = deviceRect();
    edit_ = CreateWindowExW(0, L"EDIT", L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
        control->window(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (edit_ == nullptr)
        return;
    // Cleared so that focus loss of this new control is handled again.
    closing_ = false;
    // USERDATA is set before the procedure is replaced, so editProc finds the object from the
    // first subclassed message.
    SetWindowLongPtrW(edit_, GWLP_USERDATA, LONG_PTR(this));
    previous_ = WNDPROC(SetWindowLongPtrW(edit_, GWLP_WNDPROC, LONG_PTR(&WindowsTextEditor::editProc)));
    font_ = WindowsText::createFont(text(), windows_.backingScale());
    SendMessageW(edit_, WM_SETFONT, WPARAM(font_), TRUE);
    SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    SetWindowTextW(edit_, toWide(text().text).c_str());
    // Framed editors keep the system colours. Unframed ones get a brush of the sampled background,
    // which kEditColoursMessage returns.
    if (!framed) {
        sampleBackground();
        brush_ = CreateSolidBrush(RGB(background_.red, background_.green, background_.blue));
    }
    ShowWindow(edit_, SW_SHOW);
    SetFocus(edit_);
    // Selects the whole text, so typing replaces it.
    SendMessageW(edit_, EM_SETSEL, 0, -1);
}

void WindowsTextEditor::platformHide()
{
    if (edit_ == nullptr)
        return;
    // closing_ and the cleared edit_ make any re-entrant call during teardown do nothing,
    // including a WM_KILLFOCUS that still reaches handle().
    closing_ = true;
    HWND edit = edit_;
    edit_ = nullptr;
    // The original procedure is restored before destruction, so messages sent during DestroyWindow
    // do not reach this object.
    SetWindowLongPtrW(edit, GWLP_WNDPROC, LONG_PTR(previous_));
    SetWindowLongPtrW(edit, GWLP_USERDATA, 0);
    // Focus goes back to the editor window when the control held it.
    if (GetFocus() == edit)
        if (WindowsControl* control = windows_.windowControl())
            SetFocus(control->window());
    DestroyWindow(edit);
    if (font_ != nullptr)
        DeleteObject(font_);
    if (brush_ != nullptr)
        DeleteObject(brush_);
    font_ = nullptr;
    brush_ = nullptr;
}

void WindowsTextEditor::platformMove()
{
    if (edit_ == nullptr)
        return;
    const RECT r = deviceRect();
    SetWindowPos(edit_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
}

std::string WindowsTextEditor::readBox()
{
    if (edit_ == nullptr)
        return text().text;
    const int length = GetWindowTextLengthW(edit_);
    // Room for length characters plus the terminator.
    std::wstring wide(std::size_t(length) + 1, L'\0');
    const int got = GetWindowTextW(edit_, wide.data(), length + 1);
    // Trimmed to what was actually copied; a failure leaves an empty string.
    wide.resize(std::size_t(got > 0 ? got : 0));
    return fromWide(wide.c_str());
}

void WindowsTextEditor::platformReadText()
{
    if (edit_ != nullptr)
        text().text = readBox();
}

void WindowsTextEditor::platformSetText(const std::string& value)
{
    if (edit_ == nullptr)
        return;
    SetWindowTextW(edit_, toWide(value).c_str());
    // Moves the caret to the end of the new text with nothing selected.
    const LRESULT end = SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
    SendMessageW(edit_, EM_SETSEL, WPARAM(end), LPARAM(end));
}

LRESULT CALLBACK WindowsTextEditor::editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<WindowsTextEditor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive after USERDATA is cleared go to the default procedure.
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    WindowsControl* control = self->windows_.windowControl();
    // The lock is held around handle(), so the toolkit state it touches is guarded.
    if (control != nullptr)
        control->lockEditor();
    const LRESULT result = self->handle(window, message, wParam, lParam);
    if (control != nullptr)
        control->unlockEditor();
    return result;
}

LRESULT WindowsTextEditor::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Copied first, so the calls below use the procedure captured on entry even if fields change
    // during toolkit callbacks.
    const WNDPROC previous = previous_;
    switch (message) {
    case WM_KEYDOWN: {
        if (offerKeys) {
            int code = 0;
            switch (wParam) {
            case VK_ESCAPE:
                code = KeyEscape;
                break;
            case VK_LEFT:
                code = KeyLeft;
                break;
            case VK_UP:
                code = KeyUp;
                break;
            case VK_RIGHT:
                code = KeyRight;
                break;
            case VK_DOWN:
                code = KeyDown;
                break;
            default:
                break;
            }
            // Arrow keys and Escape go to offerKey first; when it takes a key, the control never
            // sees it.
            if (code != 0 && offerKey(code))
                return 0;
        }
        // Ctrl+A is handled here as select-all and is not passed on.
        if (wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
            SendMessageW(window, EM_SETSEL, 0, -1);
            return 0;
        }
        const LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
        // keyHook runs only after the control has processed the key.
        if (wParam == VK_RETURN)
            keyHook(EnterKind);
        else if (wParam == VK_ESCAPE)
            keyHook(EscapeKind);
        else if (wParam == VK_TAB)
            keyHook((GetKeyState(VK_SHIFT) & 0x8000) != 0 ? ShiftTabKind : TabKind);
        return result;
    }
    case WM_CHAR:
        // Tab always, and Return outside word wrap, are dropped as characters so the control does
        // not insert them; the WM_KEYDOWN branch reports them through keyHook.
        if (wParam == L'\t' || (wParam == L'\r' && text().lineStyle != Text::WordWrap))
            return 0;
        break;
    case WM_KILLFOCUS:
        // Focus loss while active commits at once, but the end is posted instead of done inside
        // the control's own message.
        if (active() && !closing_) {
            commit();
            userInterface().postEvent(this, PostEnd);
        }
        break;
    case WM_GETDLGCODE:
        // Adding DLGC_WANTALLKEYS keeps dialog-style navigation from taking Tab, Return and Escape
        // away from the control.
        return CallWindowProcW(previous, window, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WindowsControl::kTextChangedMessage: {
        // The control's current text is read back and passed to textTyped.
        const std::string now = readBox();
        textTyped(now);
        return 0;
    }
    case WindowsControl::kEditColoursMessage:
        // Returning 0 keeps the default colours for framed editors, or when no brush was made.
        if (framed || brush_ == nullptr)
            return 0;
        {
            const Color c = text().textColor;
            SetTextColor(HDC(wParam), RGB(c.red, c.green, c.blue));
            SetBkColor(HDC(wParam), RGB(background_.red, background_.green, background_.blue));
            // The returned brush paints the background. This object keeps ownership, and
            // platformHide deletes it.
            return LRESULT(brush_);
        }
    default:
        break;
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

} // namespace gui
