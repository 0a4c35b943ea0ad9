// The scale override tables on X11, as on Windows: the windowed table maps the host's scale at
// opening and later, the full-screen table decides while the editor covers the screen.
#include "gui/x11/X11Control.h"
#include "gui/x11/X11Interface.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace {

struct Parent
{
    Display* display = XOpenDisplay(nullptr);
    Window window = 0;
    Parent()
    {
        if (display != nullptr) {
            window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1000, 800, 0, 0, 0);
            XMapWindow(display, window);
            XSync(display, False);
        }
    }
    ~Parent()
    {
        if (display != nullptr) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }
};

gui::X11Interface::Options options(unsigned long parent, float hostScale, const char* overrides)
{
    gui::X11Interface::Options o;
    o.parentWindow = parent;
    o.width = 300;
    o.height = 200;
    o.hostScale = hostScale;
    o.scaleOverrides = overrides;
    o.graphicsAcceleration = 0;
    return o;
}

} // namespace

TEST(X11ScaleTable, WindowedAndFullScreenTables)
{
    Parent parent;
    if (parent.display == nullptr)
        GTEST_SKIP() << "no X display";
    // 100 % monitors show 125 % in a window and 150 % in full screen; 200 % has no entry.
    gui::X11Interface ui(options(parent.window, 1.0f, "100:125,F100:150"));
    ASSERT_TRUE(ui.valid());
    EXPECT_FLOAT_EQ(ui.backingScale(), 1.25f);
    gui::X11Control& control = *ui.control();
    control.setFullScreen(true);
    ui.applyScaleTable();
    EXPECT_FLOAT_EQ(ui.backingScale(), 1.5f);
    EXPECT_NEAR(control.size().x, float(DisplayWidth(parent.display, 0)) / 1.5f, 1.0f);
    // The host's scale meanwhile goes through the full-screen table; the windowed size waits.
    ui.setHostScale(2.0f);
    EXPECT_FLOAT_EQ(ui.backingScale(), 2.0f);
    ui.setHostScale(1.0f);
    EXPECT_FLOAT_EQ(ui.backingScale(), 1.5f);
    control.setFullScreen(false);
    ui.applyScaleTable();
    EXPECT_FLOAT_EQ(ui.backingScale(), 1.25f);
    EXPECT_FLOAT_EQ(control.size().x, 300.0f);
    // A chosen scale is taken as it is.
    ui.rescale(1.75f);
    EXPECT_FLOAT_EQ(ui.backingScale(), 1.75f);
}

TEST(X11ScaleTable, ForcedScaleIgnoresTables)
{
    Parent parent;
    if (parent.display == nullptr)
        GTEST_SKIP() << "no X display";
    gui::X11Interface::Options o = options(parent.window, 0.0f, "100:125,F100:150,200:100");
    o.scaleOverride = 2.0f; // "RetinaEnabled" 200
    gui::X11Interface ui(o);
    ASSERT_TRUE(ui.valid());
    EXPECT_FLOAT_EQ(ui.backingScale(), 2.0f);
    ui.control()->setFullScreen(true);
    ui.applyScaleTable();
    EXPECT_FLOAT_EQ(ui.backingScale(), 2.0f);
    ui.setHostScale(1.0f);
    EXPECT_FLOAT_EQ(ui.backingScale(), 2.0f);
    ui.control()->setFullScreen(false);
}
