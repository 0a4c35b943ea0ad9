#pragma once
// The per-editor context on Linux: its own connection to the X display, the window control it
// created inside the host's window, the display scale, and the main-thread work (X events, the idle
// tick, painting in software) that the host's fd and timer callbacks run.

#include "gui/UserInterface.h"

#include <memory>
#include <string>

namespace gui {

class X11Control;
class X11PlatformDelegate;

// Holds the platform services so that they exist before the user interface that uses them.
struct X11ServicesHolder
{
    X11ServicesHolder();
    ~X11ServicesHolder();
    std::unique_ptr<X11PlatformDelegate> services_;
};

class X11Interface : private X11ServicesHolder, public UserInterface
{
public:
    struct Options
    {
        unsigned long parentWindow = 0;
        int width = 0; // logical
        int height = 0;
        // A forced scale ("RetinaEnabled"), else the host's scale, else the display's Xft.dpi.
        float scaleOverride = 0.0f;
        float hostScale = 0.0f;
        // The device backing's override description ("ScalingAdjustments"): the windowed table maps
        // the host's or display's scale, the full-screen table ("F" entries) while in full screen.
        std::string scaleOverrides;
        // The "GraphicsAcceleration" setting: 0 draws in software.
        int graphicsAcceleration = 1;
    };

    // Opens $DISPLAY and creates the window. valid() is false when the display cannot open, the
    // parent window does not exist or the window cannot be created; nothing is left behind then.
    explicit X11Interface(const Options& options);
    ~X11Interface() override;

    bool valid() const { return control_ != nullptr; }
    // The X connection's descriptor, for the host's posix-fd-support (-1 when not valid).
    int connectionFd() const;

    // [main thread] Handles every pending X event; `read` also reads what the connection holds
    // (a system call), otherwise only events Xlib has queued already are handled.
    void processEvents(bool read = true);
    // [main thread] The 10 ms tick: events, the idle tick of the toolkit, then a software paint of
    // what changed. With `read` false the connection is left to the host's descriptor callback.
    void tick(bool read = true);

    bool reparent(unsigned long parentWindow);
    // A scale from the host, mapped through the override table in force (unless a scale is forced).
    void setHostScale(float scale);
    // [main thread] After full screen was entered or left: the scale of the table now in force.
    void applyScaleTable();
    // A backing scale chosen by the user (already through the tables), keeping the windowed size.
    void rescale(float scale);
    void resize(int width, int height);
    void setVisible(bool visible);

    X11Control* control() const { return control_.get(); }
    // The editor's own connection (a Display*), null when it could not open.
    void* display() const;
    X11PlatformDelegate& services() { return *services_; }
    void* nativeWindow() const override;
    RootControl* rootControl() const override;
    int currentModifiers() const override { return modifiers_; }
    bool pointerInWindow() const override { return pointerInside_; }
    void propertyChanged(support::AbstractProperty* property) override;

    // The scale of the display from its Xft.dpi resource, 0 when none is set.
    static float displayScale();
    // The largest scale the displays report, 1 when none can be asked.
    static float defaultScale();

private:
    friend class X11Control;
    struct Connection;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<X11Control> control_;
    int modifiers_ = 0;
    bool pointerInside_ = false;
    bool scaleForced_ = false;
    float hostScale_ = 0.0f; // 0: the display's
    float displayScale_ = 1.0f;
};

} // namespace gui
