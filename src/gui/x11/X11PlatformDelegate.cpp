/*
 * Supplies an X11 editor's platform services: factories for dialogs, menus, texts and editors,
 * modal message boxes, the screen size and the CLIPBOARD selection. Writing takes ownership of the
 * selection and keeps the text in clipboard_. Reading returns that text, or asks the current owner
 * for UTF8_STRING and waits up to kClipboardWaitMs for the reply. handleSelectionEvent answers
 * other clients' requests and drops the text when another client takes the selection. A shown box
 * lives in boxes_ and moves to finished_ when done, so it is not destroyed inside its own
 * callback.
 */
#include "gui/x11/X11PlatformDelegate.h"

#include "gui/RootControl.h"
#include "gui/x11/X11Control.h"
#include "gui/x11/X11Interface.h"
#include "gui/x11/X11MessageBox.h"
#include "gui/x11/X11OpenSaveDialog.h"
#include "gui/x11/X11PopupMenu.h"
#include "gui/x11/X11SelectFolderDialog.h"
#include "gui/x11/X11Text.h"
#include "gui/x11/X11TextEditor.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <poll.h>

namespace gui {

namespace {

// Atoms are interned on each call. The last one names the property on the editor's window where
// converted clipboard data arrives.
struct Atoms
{
    Atom clipboard, utf8, targets, text, property;
    explicit Atoms(Display* d)
        : clipboard(XInternAtom(d, "CLIPBOARD", False))
        , utf8(XInternAtom(d, "UTF8_STRING", False))
        , targets(XInternAtom(d, "TARGETS", False))
        , text(XInternAtom(d, "TEXT", False))
        , property(XInternAtom(d, "VERRO_CLIPBOARD", False))
    {
    }
};

} // namespace

X11PlatformDelegate::X11PlatformDelegate(X11Interface& ui)
    : ui_(ui)
{
}

X11PlatformDelegate::~X11PlatformDelegate()
{
    closeMessageBoxes();
}

void X11PlatformDelegate::messageBox(const std::string& text, int flags, std::function<void()> onOK)
{
    RootControl* root = ui_.rootControl();
    // Called off the UI thread or without a root, the call is dropped and onOK never runs.
    if (std::this_thread::get_id() != uiThread_ || root == nullptr)
        return;
    // Boxes whose completion ran earlier are freed here, outside their own callbacks.
    finished_.clear();
    auto box = std::make_unique<X11MessageBox>(ui_, text, flags, nullptr);
    X11MessageBox* raw = box.get();
    // The callback runs inside the box's finish, so the box is moved to finished_ rather than
    // destroyed. onOK runs only for OK.
    box->setDone([this, raw, onOK = std::move(onOK)](bool ok) {
        auto it = std::find_if(boxes_.begin(), boxes_.end(), [raw](const auto& b) { return b.get() == raw; });
        if (it != boxes_.end()) {
            finished_.push_back(std::move(*it));
            boxes_.erase(it);
        }
        if (ok && onOK)
            onOK();
    });
    box->attach(*root);
    boxes_.push_back(std::move(box));
}

void X11PlatformDelegate::closeMessageBoxes()
{
    // Boxes are detached without finish, so no completion runs.
    for (auto& box : boxes_)
        box->detach();
    boxes_.clear();
    finished_.clear();
}

std::unique_ptr<OpenSaveDialog> X11PlatformDelegate::newOpenSaveDialog(UserInterface& ui, int mode)
{
    // Any mode other than Save gives an Open dialog.
    return std::make_unique<X11OpenSaveDialog>(
        ui, mode == OpenSaveDialog::Save ? OpenSaveDialog::Save : OpenSaveDialog::Open);
}

std::unique_ptr<SelectFolderDialog> X11PlatformDelegate::newFolderDialog(UserInterface& ui)
{
    return std::make_unique<X11SelectFolderDialog>(ui);
}

std::unique_ptr<PopupMenu> X11PlatformDelegate::newPopupMenu(UserInterface& ui)
{
    return std::make_unique<X11PopupMenu>(ui);
}

std::unique_ptr<Text> X11PlatformDelegate::newText(UserInterface& ui)
{
    return std::make_unique<X11Text>(ui.backing(), fonts_);
}

std::unique_ptr<TextEditor> X11PlatformDelegate::newTextEditor(UserInterface& ui)
{
    return std::make_unique<X11TextEditor>(ui);
}

Point X11PlatformDelegate::availableScreenSize() const
{
    Display* d = static_cast<Display*>(ui_.display());
    // Falls back to 1024×768 when there is no display.
    if (d == nullptr)
        return { 1024, 768 };
    const float s = ui_.backingScale();
    const int screen = DefaultScreen(d);
    // Example: a 2560-pixel-wide screen at backing scale 2 gives 1280.
    return { float(DisplayWidth(d, screen)) / s, float(DisplayHeight(d, screen)) / s };
}

void X11PlatformDelegate::writeClipboardText(const std::string& text)
{
    Display* d = static_cast<Display*>(ui_.display());
    if (d == nullptr || ui_.control() == nullptr)
        return;
    const Atoms atoms(d);
    clipboard_ = text;
    // Ownership is confirmed by asking the server back; if the window did not become the owner,
    // owner_ stays false.
    XSetSelectionOwner(d, atoms.clipboard, Window(ui_.control()->window()), CurrentTime);
    owner_ = XGetSelectionOwner(d, atoms.clipboard) == Window(ui_.control()->window());
    XFlush(d);
}

std::string X11PlatformDelegate::readClipboardText()
{
    Display* d = static_cast<Display*>(ui_.display());
    if (d == nullptr || ui_.control() == nullptr)
        return {};
    const Atoms atoms(d);
    const Window window = Window(ui_.control()->window());
    const Window owner = XGetSelectionOwner(d, atoms.clipboard);
    if (owner == None)
        return {};
    // When the editor owns the clipboard, its stored text is returned without a round trip.
    if (owner == window)
        return clipboard_;
    // The property is deleted first so stale data from an earlier read is not taken for the
    // answer.
    XDeleteProperty(d, window, atoms.property);
    XConvertSelection(d, atoms.clipboard, atoms.utf8, atoms.property, window, CurrentTime);
    XFlush(d);
    // Wait for the owner's answer, handling nothing else meanwhile (other events stay queued).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClipboardWaitMs);
    XEvent event;
    for (;;) {
        if (XCheckTypedWindowEvent(d, window, SelectionNotify, &event))
            break;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
        if (left <= 0)
            return {};
        pollfd p { ConnectionNumber(d), POLLIN, 0 };
        // poll waits until the connection is readable or the remaining time runs out; XPending
        // then reads into Xlib's queue so the next check can find the SelectionNotify. A timeout
        // returns empty.
        poll(&p, 1, int(left));
        XPending(d); // reads what arrived into the queue
    }
    // A property of None means the owner refused the conversion.
    if (event.xselection.property == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    // At most 4 MB of text (the length is given in 32-bit units).
    if (XGetWindowProperty(
            d, window, atoms.property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &remaining, &data)
            == Success
        && data != nullptr) {
        // Only 8-bit UTF8_STRING, STRING or TEXT data is kept; other types give an empty string.
        // Passing True to XGetWindowProperty deleted the property once read.
        if (format == 8 && (type == atoms.utf8 || type == XA_STRING || type == atoms.text))
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    // The text up to its first NUL, as on the other systems.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

bool X11PlatformDelegate::handleSelectionEvent(XEvent& event)
{
    Display* d = static_cast<Display*>(ui_.display());
    // Another client took the clipboard, so the stored text is dropped.
    if (event.type == SelectionClear) {
        owner_ = false;
        clipboard_.clear();
        return true;
    }
    // Returns false for events that are not selection events, and for requests when there is no
    // display.
    if (event.type != SelectionRequest || d == nullptr)
        return false;
    const Atoms atoms(d);
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = d;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    // Old clients give no property: the target's name is used then.
    const Atom property = request.property != None ? request.property : request.target;
    // Requests for another selection, or while the editor does not own the clipboard, are answered
    // with property None, which is a refusal.
    if (owner_ && request.selection == atoms.clipboard) {
        if (request.target == atoms.targets) {
            // TARGETS is answered with the four offered atoms in 32-bit format.
            const Atom offered[] = { atoms.targets, atoms.utf8, XA_STRING, atoms.text };
            XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(offered), 4);
            reply.xselection.property = property;
        } else if (request.target == atoms.utf8 || request.target == XA_STRING || request.target == atoms.text) {
            // STRING requests get type STRING; UTF8_STRING and TEXT requests get UTF8_STRING. The
            // bytes are clipboard_ as stored.
            XChangeProperty(d, request.requestor, property, request.target == XA_STRING ? XA_STRING : atoms.utf8, 8,
                PropModeReplace, reinterpret_cast<const unsigned char*>(clipboard_.data()), int(clipboard_.size()));
            reply.xselection.property = property;
        }
    }
    // A reply is sent for every request, including refusals, so the requestor never waits in vain.
    XSendEvent(d, request.requestor, False, NoEventMask, &reply);
    XFlush(d);
    return true;
}

} // namespace gui
