#pragma once
// Catches the X errors of a few calls (a parent window that does not exist, a focus request on a
// window that is not viewable) instead of letting Xlib's default handler end the host's process.
// The previous handler is put back at the end of the scope. Main thread only.

typedef struct _XDisplay Display;

namespace gui {

class X11ErrorTrap
{
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to answer the calls made so far; true when none failed.
    bool ok();
    int errorCode() const;

private:
    Display* display_;
    void* previous_;
};

} // namespace gui
