/*
 * Provides the X11 top-level host window for an embedded editor, over a single display connection
 * that create opens on first use and keeps for the life of the process. The window registers
 * WM_DELETE_WINDOW, so a close from the window manager arrives as a client message. pumpEvents
 * turns that message into the closed state while it drains the connection's queue. eventFd exposes
 * the connection's descriptor so a caller can wait for events before pumping. showsContent and
 * capture both read pixels from the root window at the window's position: the first tests a few
 * points for anything not black, the second copies the whole area as RGBA.
 */
#include "TopLevelWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace tinyhost {

namespace {

class TopLevelWindowX11 final : public TopLevelWindow
{
public:
    TopLevelWindowX11(Display* display, Window window, Atom deleteAtom)
        : display_(display)
        , window_(window)
        , deleteAtom_(deleteAtom)
    {
    }
    ~TopLevelWindowX11() override
    {
        XDestroyWindow(display_, window_);
        XSync(display_, True); // the connection stays for the next window: its events go with this one
    }

    clap_window_t parent() const override
    {
        clap_window_t w {};
        w.api = CLAP_WINDOW_API_X11;
        w.x11 = window_;
        return w;
    }

    void resize(int width, int height) override
    {
        XResizeWindow(display_, window_, unsigned(width), unsigned(height));
        // Flushes so the server receives the resize now instead of at the next round trip.
        XFlush(display_);
    }

    bool pumpEvents() override
    {
        // Reads every queued event on the connection; anything other than the delete message for
        // this window is dropped.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.window == window_
                && Atom(event.xclient.data.l[0]) == deleteAtom_)
                open_ = false;
        }
        return open_;
    }

    // This is the X connection's socket descriptor, which a caller can poll before calling
    // pumpEvents.
    int eventFd() const override { return ConnectionNumber(display_); }

    void screenOrigin(int& x, int& y) override
    {
        Window child = 0;
        x = y = 0;
        // Gives the window's top-left corner in root-window coordinates.
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    }

    // Samples nine root pixels on a 3-by-3 grid at the quarter points of the window and returns
    // true at the first one that is not black. For a 400x300 window at 100,50 the points are at x
    // 200, 300, 400 and y 125, 200, 275. The window's own background is black, so only drawn
    // content passes the test.
    bool showsContent() override
    {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display_, window_, &attributes))
            return false;
        int x = 0, y = 0;
        Window child = 0;
        const Window root = DefaultRootWindow(display_);
        XTranslateCoordinates(display_, window_, root, 0, 0, &x, &y, &child);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                XImage* image = XGetImage(display_, root, x + attributes.width * i / 4, y + attributes.height * j / 4,
                    1, 1, AllPlanes, ZPixmap);
                // A point that cannot be read is skipped rather than ending the test.
                if (image == nullptr)
                    continue;
                // Masking with the colour masks drops bits that carry no colour before the test
                // against zero.
                const unsigned long colour
                    = XGetPixel(image, 0, 0) & (image->red_mask | image->green_mask | image->blue_mask);
                XDestroyImage(image);
                if (colour != 0)
                    return true;
            }
        return false;
    }

    bool capture(int& width, int& height, std::vector<uint8_t>& rgba, bool wholeScreen) override
    {
        // Read the screen's pixels over the window from the root window: a GL child may have
        // another depth than its parent, and only the root shows what is really on screen.
        XSync(display_, False);
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display_, window_, &attributes))
            return false;
        int x = 0, y = 0;
        Window child = 0;
        const Window root = DefaultRootWindow(display_);
        XTranslateCoordinates(display_, window_, root, 0, 0, &x, &y, &child);
        // The size is taken from the default screen, and the origin moves to the root's top-left
        // corner.
        if (wholeScreen) {
            x = y = 0;
            attributes.width = DisplayWidth(display_, DefaultScreen(display_));
            attributes.height = DisplayHeight(display_, DefaultScreen(display_));
        }
        XImage* image = XGetImage(
            display_, root, x, y, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
        // With no image there is no capture, and width and height keep whatever the caller passed
        // in.
        if (image == nullptr)
            return false;
        width = attributes.width;
        height = attributes.height;
        rgba.resize(std::size_t(width) * std::size_t(height) * 4);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const unsigned long p = XGetPixel(image, column, row);
                uint8_t* out = &rgba[(std::size_t(row) * std::size_t(width) + std::size_t(column)) * 4];
                // Each channel is masked, then shifted down to a byte. With masks 0xFF0000, 0xFF00
                // and 0xFF, pixel 0xFF8040 becomes 255, 128, 64.
                out[0] = uint8_t((p & image->red_mask) >> 16);
                out[1] = uint8_t((p & image->green_mask) >> 8);
                out[2] = uint8_t(p & image->blue_mask);
                out[3] = 255;
            }
        XDestroyImage(image);
        return true;
    }

private:
    Display* display_;
    Window window_;
    Atom deleteAtom_;
    // Only a delete message in pumpEvents clears this flag, and nothing sets it back to true.
    bool open_ = true;
};

} // namespace

std::unique_ptr<TopLevelWindow> TopLevelWindow::create(
    int width, int height, const std::string& title, std::string& error)
{
    // One connection for the host's whole life, as a DAW keeps: were it closed with each window, the
    // X server could see its last client leave between two openings and reset itself (Xvfb without
    // -noreset does), and a connection opened during the reset fails in its set-up.
    static Display* const display = XOpenDisplay(nullptr);
    // The static is initialised only once, so after a failed first open every later call fails the
    // same way.
    if (display == nullptr) {
        error = "cannot open the X display (is DISPLAY set?)";
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    // The window gets a black border and background, which showsContent treats as nothing drawn.
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, unsigned(width),
        unsigned(height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, title.c_str());
    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With this protocol set, a close from the window manager comes as a client message that
    // pumpEvents can see.
    XSetWMProtocols(display, window, &deleteAtom, 1);
    // Only structure and key events are requested, and pumpEvents discards them apart from the
    // delete message.
    XSelectInput(display, window, StructureNotifyMask | KeyPressMask);
    XMapWindow(display, window);
    // Waits until the server has handled the creation and mapping requests, so the window exists
    // before an editor is embedded in it.
    XSync(display, False);
    return std::make_unique<TopLevelWindowX11>(display, window, deleteAtom);
}

} // namespace tinyhost
