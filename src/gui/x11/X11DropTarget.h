#pragma once
// Files dropped onto the editor's X window: the target side of the XDND protocol (version 5). The
// window carries "XdndAware" while drops are accepted; a source's Enter, Position, Drop and Leave
// messages are answered with Status and Finished, the dropped "text/uri-list" is fetched through the
// "XdndSelection" and its first entry becomes a local path (gui/x11/UriList.h). Main thread only.

#include <functional>
#include <string>

typedef union _XEvent XEvent; // NOLINT(bugprone-reserved-identifier): Xlib's own tag

namespace gui {

class X11DropTarget
{
public:
    // Told of a finished drop: the local path ("" when the drop named no local file) and the drop
    // point in the window's device pixels.
    using Dropped = std::function<void(const std::string& path, int x, int y)>;

    X11DropTarget(void* display, unsigned long window, Dropped dropped);

    // Sets or removes "XdndAware" on the window and on `topLevel` when given (the full-screen window).
    void setAccepting(bool accepting, unsigned long topLevel = 0);
    bool accepting() const { return accepting_; }

    // True when the event belonged to the protocol (and was handled).
    bool handleEvent(XEvent& event);

private:
    void finish(bool accepted);
    void reset();

    void* display_;
    unsigned long window_;
    Dropped dropped_;
    bool accepting_ = false;
    unsigned long topLevel_ = 0;
    unsigned long target_ = 0; // the window the source talks to (ours, or the full-screen window)
    unsigned long source_ = 0; // the source of the drag in progress (0: none)
    bool offersUris_ = false;
    bool awaitingData_ = false;
    int version_ = 0;
    int x_ = 0, y_ = 0; // last position, window device pixels
};

} // namespace gui
