// The editor of the built plug-in file through "clap.gui", as hosts call it: the order of calls,
// scale snapping and sizes, bad input, re-parenting, the X11 window under Xvfb, and many openings
// in one process with audio running.
#include "EventLists.h"
#include "EventLoop.h"
#include "Host.h"
#include "PluginFile.h"
#include "PluginInstance.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts the process's threads as the entries of /proc/self/task other than "." and "..". It
// returns 0 when that folder cannot be opened.
int threadCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
    }
    return count;
}

// A host window on the test's own display connection.
class HostWindow
{
public:
    // Creates and maps a plain child of the root window, to serve as the host's parent for the
    // editor.
    explicit HostWindow(Display* display, int width = 400, int height = 300)
        : display_(display)
    {
        window_ = XCreateSimpleWindow(
            display_, DefaultRootWindow(display_), 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
        XMapWindow(display_, window_);
        // XSync makes the server create the window before its id is handed to the plug-in, which
        // talks to the server over a connection of its own.
        XSync(display_, False);
    }
    // Destroying the parent also destroys any editor window still inside it; the sync lets later
    // queries see that.
    ~HostWindow()
    {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    // Wraps the window id as the clap_window_t that set_parent and set_transient take.
    clap_window_t clap() const
    {
        clap_window_t w {};
        w.api = CLAP_WINDOW_API_X11;
        w.x11 = window_;
        return w;
    }
    Window id() const { return window_; }
    // The windows created inside this one by other connections.
    std::vector<Window> children() const
    {
        // Lists only direct children. The tests expect exactly one, the editor's window, while it
        // is open, and none after destroy.
        Window root = 0, parent = 0;
        Window* kids = nullptr;
        unsigned count = 0;
        std::vector<Window> result;
        if (XQueryTree(display_, window_, &root, &parent, &kids, &count)) {
            result.assign(kids, kids + count);
            XFree(kids);
        }
        return result;
    }

private:
    Display* display_;
    Window window_ = 0;
};

// The source side of an XDND drag on the test's own connection: a window that offers one type,
// serves the XdndSelection with the text it was given, and records the target's answers.
class DragSource
{
public:
    // The 10×10 window is never mapped; it only serves as the XDND source id and as the owner of
    // XdndSelection.
    explicit DragSource(Display* display)
        : display_(display)
    {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
        XSync(display_, False);
    }
    ~DragSource() { XDestroyWindow(display_, window_); }

    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }
    // The "XdndAware" version of a window, 0 without one.
    long awareVersion(Window w) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long version = 0;
        // Reads one 32-bit item of the XdndAware property, whose value is the protocol version the
        // target announces. A missing property or a different item count leaves 0.
        if (XGetWindowProperty(
                display_, w, atom("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data)
                == Success
            && data != nullptr) {
            if (count == 1)
                version = long(*reinterpret_cast<const Atom*>(data));
            XFree(data);
        }
        return version;
    }

    // What the drop target sent back: whether XdndStatus and XdndFinished arrived, the accept bit
    // of each, and whether the target asked for the dragged data.
    struct Outcome
    {
        bool statusSeen = false;
        bool statusAccepted = false;
        bool finishedSeen = false;
        bool finishedAccepted = false;
        bool dataRequested = false;
    };
    // Drags `text` offered as `type` over the middle of `target` and drops it, running `pump` (the
    // host's loop) until the target finished or gave up.
    Outcome drop(Window target, const std::string& text, const char* type, const std::function<void(int)>& pump)
    {
        Outcome outcome;
        // Owning XdndSelection makes the target's conversion request arrive on this connection as
        // a SelectionRequest, which waitFor answers once it has been given the text.
        XSetSelectionOwner(display_, atom("XdndSelection"), window_, CurrentTime);
        XWindowAttributes attributes {};
        XGetWindowAttributes(display_, target, &attributes);
        int rootX = 0, rootY = 0;
        Window child = 0;
        // XdndPosition takes root coordinates, so the target's centre is translated from window
        // space to root space.
        XTranslateCoordinates(display_, target, DefaultRootWindow(display_), attributes.width / 2,
            attributes.height / 2, &rootX, &rootY, &child);
        // XdndEnter carries protocol version 5 in the top byte of its second word and the single
        // offered type in its third.
        send(target, "XdndEnter", long(5) << 24, long(atom(type)), 0, 0);
        // The position packs x into the high 16 bits and y into the low 16, with the copy action
        // as the last word.
        send(target, "XdndPosition", 0, (long(rootX) << 16) | long(rootY), CurrentTime, long(atom("XdndActionCopy")));
        // The drop is sent only after the target has answered the position with XdndStatus.
        waitFor(pump, outcome, [&] { return outcome.statusSeen; });
        send(target, "XdndDrop", 0, CurrentTime, 0, 0);
        // Only this wait passes the text, so selection requests are served only after the drop.
        waitFor(
            pump, outcome, [&] { return outcome.finishedSeen; }, &text);
        return outcome;
    }

private:
    // Every XDND client message carries the source window in its first word; the other four words
    // depend on the message.
    void send(Window target, const char* message, long l1, long l2, long l3, long l4)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = atom(message);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(window_);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(display_, target, False, NoEventMask, &event);
        XFlush(display_);
    }
    // Pumps the host loop 10 ms at a time for up to 300 rounds, about three seconds, reading this
    // connection's events between rounds. If time runs out, the outcome flags simply stay false.
    void waitFor(const std::function<void(int)>& pump, Outcome& outcome, const std::function<bool()>& done,
        const std::string* text = nullptr)
    {
        for (int i = 0; i < 300 && !done(); ++i) {
            pump(10);
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                // Bit 0 of the second word is the accept flag in both XdndStatus and XdndFinished.
                if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
                    outcome.statusSeen = true;
                    outcome.statusAccepted = (event.xclient.data.l[1] & 1) != 0;
                } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished")) {
                    outcome.finishedSeen = true;
                    outcome.finishedAccepted = (event.xclient.data.l[1] & 1) != 0;
                } else if (event.type == SelectionRequest && text != nullptr) {
                    outcome.dataRequested = true;
                    const XSelectionRequestEvent& request = event.xselectionrequest;
                    XChangeProperty(display_, request.requestor, request.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text->data()), int(text->size()));
                    XEvent reply {};
                    reply.xselection.type = SelectionNotify;
                    reply.xselection.requestor = request.requestor;
                    reply.xselection.selection = request.selection;
                    reply.xselection.target = request.target;
                    reply.xselection.property = request.property;
                    reply.xselection.time = request.time;
                    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
                    XFlush(display_);
                }
            }
        }
    }

    Display* display_;
    Window window_ = 0;
};

class ClapGuiTest : public ::testing::Test
{
protected:
    // Tests are skipped rather than failed when no X server is reachable.
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            GTEST_SKIP() << "no X display";
        library = plugin_file::load();
        ASSERT_NE(library, nullptr);
        tinyhost::Host::Options options;
        // The host registers the editor's timers and descriptors with this loop, so the tests can
        // count them and drive them with run.
        options.loop = &loop;
        options.offerGui = true;
        host = std::make_unique<tinyhost::Host>(options);
        std::string error;
        instance = tinyhost::PluginInstance::create(*library, *host, error);
        ASSERT_NE(instance, nullptr) << error;
        plugin = instance->plugin();
        loop.attach(plugin);
        gui = instance->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        ASSERT_NE(gui, nullptr);
    }
    // The instance is released before its host and library, and the test's display connection
    // closes last.
    void TearDown() override
    {
        instance.reset();
        host.reset();
        library.reset();
        if (display != nullptr)
            XCloseDisplay(display);
    }

    // The editor only advances while the host loop runs, so tests call this after each request the
    // editor must act on.
    void run(int ms) { loop.runUntil(tinyhost::EventLoop::Clock::now() + std::chrono::milliseconds(ms)); }

    bool create() { return gui->create(plugin, CLAP_WINDOW_API_X11, false); }
    // get_size is also expected to succeed; if it fails, the pair stays 0×0.
    std::pair<uint32_t, uint32_t> size()
    {
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(gui->get_size(plugin, &w, &h));
        return { w, h };
    }

    Display* display = nullptr;
    tinyhost::EventLoop loop;
    std::unique_ptr<tinyhost::ClapLibrary> library;
    std::unique_ptr<tinyhost::Host> host;
    std::unique_ptr<tinyhost::PluginInstance> instance;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
};

TEST_F(ClapGuiTest, OnlyEmbeddedX11IsSupported)
{
    EXPECT_TRUE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, true));
    // Names are compared exactly: an empty string, or "x11" with a trailing space, is refused like
    // any other API.
    for (const char* api : { "win32", "cocoa", "wayland", "", "x11 " })
        EXPECT_FALSE(gui->is_api_supported(plugin, api, false)) << api;
    EXPECT_FALSE(gui->is_api_supported(plugin, nullptr, false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);
    // A null out-pointer for the API name is refused.
    EXPECT_FALSE(gui->get_preferred_api(plugin, nullptr, &floating));
    EXPECT_FALSE(gui->create(plugin, "win32", false));
    EXPECT_FALSE(gui->create(plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->create(plugin, nullptr, false));
}

TEST_F(ClapGuiTest, CallsOutOfOrderAreRefused)
{
    uint32_t w = 1, h = 1;
    HostWindow parent(display);
    const clap_window_t window = parent.clap();
    // Before create.
    EXPECT_FALSE(gui->set_scale(plugin, 1.0));
    EXPECT_FALSE(gui->get_size(plugin, &w, &h));
    EXPECT_FALSE(gui->adjust_size(plugin, &w, &h));
    EXPECT_FALSE(gui->set_size(plugin, 850, 600));
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    EXPECT_FALSE(gui->show(plugin));
    EXPECT_FALSE(gui->hide(plugin));
    EXPECT_FALSE(gui->can_resize(plugin));
    // destroy before create, and a second destroy below, are accepted without effect; show still
    // answers false afterwards.
    gui->destroy(plugin); // nothing to destroy
    // Created, no window yet.
    ASSERT_TRUE(create());
    // A second create while one editor exists is refused.
    EXPECT_FALSE(create()); // twice
    // show and hide need a parent window first, even after create.
    EXPECT_FALSE(gui->show(plugin));
    EXPECT_FALSE(gui->hide(plugin));
    EXPECT_FALSE(gui->set_transient(plugin, &window));
    EXPECT_FALSE(gui->get_resize_hints(plugin, nullptr));
    EXPECT_FALSE(gui->get_size(plugin, nullptr, &h));
    gui->suggest_title(plugin, nullptr);
    gui->destroy(plugin);
    gui->destroy(plugin); // twice
    EXPECT_FALSE(gui->show(plugin));
}

TEST_F(ClapGuiTest, ScaleSnapsToBackingSteps)
{
    ASSERT_TRUE(create());
    // Without a scale and without Xft.dpi the display counts as scale 1.
    EXPECT_EQ(size(), std::make_pair(850u, 600u));
    struct Case
    {
        double scale;
        bool exact;
        uint32_t width, height;
    };
    // Scales snap to supported steps from 1 to 3, and set_scale answers true only when the request
    // is itself a step. 1.3 lands on 1.25 (850 × 1.25 = 1062.5, reported as 1062), 2.7 and 7.0
    // land on 3 (2550 × 1800), and 0.5 and 0.3 land on 1.
    for (const Case& c : std::initializer_list<Case> { { 1.3, false, 1062, 750 }, { 2.0, true, 1700, 1200 },
             { 1.5, true, 1275, 900 }, { 1.0, true, 850, 600 }, { 2.7, false, 2550, 1800 }, { 0.5, false, 850, 600 },
             { 7.0, false, 2550, 1800 }, { 0.3, false, 850, 600 }, { 2.25, true, 1912, 1350 } }) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(gui->set_scale(plugin, c.scale), c.exact);
        EXPECT_EQ(size(), std::make_pair(c.width, c.height));
    }
    // Nonsense leaves the scale alone.
    for (double bad : { 0.0, -1.0, std::nan(""), HUGE_VAL }) {
        EXPECT_FALSE(gui->set_scale(plugin, bad));
        EXPECT_EQ(size(), std::make_pair(1912u, 1350u));
    }
}

TEST_F(ClapGuiTest, SizesAreAdjustedToTheInterfaceSizes)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(gui->set_scale(plugin, 2.0));
    EXPECT_FALSE(gui->can_resize(plugin));
    // adjust_size answers with the nearest allowed size and says so (true) whether or not it differs.
    struct Case
    {
        uint32_t width, height;
        uint32_t adjustedWidth, adjustedHeight;
    };
    // At scale 2 the allowed sizes in this table are 1700×1200, 2000×1400 and 2320×1640, and a
    // request goes to the nearest: 1900×1350 becomes 2000×1400, and 1800×1260 becomes 1700×1200.
    // Requests past either end clamp, 0×0 to the smallest and 0xFFFFFFFF to the largest, with no
    // wrap-around.
    for (const Case& c : std::initializer_list<Case> { { 1700, 1200, 1700, 1200 }, { 1000, 1000, 1700, 1200 },
             { 2000, 1400, 2000, 1400 }, { 2100, 1500, 2000, 1400 }, { 1900, 1350, 2000, 1400 },
             { 1800, 1260, 1700, 1200 }, { 5000, 5000, 2320, 1640 }, { 0, 0, 1700, 1200 },
             { 0xFFFFFFFFu, 0xFFFFFFFFu, 2320, 1640 } }) {
        uint32_t w = c.width, h = c.height;
        EXPECT_TRUE(gui->adjust_size(plugin, &w, &h)) << c.width << "x" << c.height;
        EXPECT_EQ(w, c.adjustedWidth);
        EXPECT_EQ(h, c.adjustedHeight);
    }
    uint32_t height = 1200;
    // A null pointer for either dimension is refused.
    EXPECT_FALSE(gui->adjust_size(plugin, nullptr, &height));
    // Before the window exists set_size stores the size for when it opens.
    EXPECT_FALSE(gui->set_size(plugin, 0, 600));
    // Unlike adjust_size, set_size refuses a zero width and a width of 1 << 20 outright instead of
    // adjusting them.
    EXPECT_FALSE(gui->set_size(plugin, 1u << 20, 600));
    EXPECT_TRUE(gui->set_size(plugin, 2000, 1400));
    EXPECT_EQ(size(), std::make_pair(2000u, 1400u));
    // The parent is made at the stored size, and set_parent keeps that size instead of returning
    // to the default.
    HostWindow parent(display, 2000, 1400);
    const clap_window_t window = parent.clap();
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    EXPECT_EQ(size(), std::make_pair(2000u, 1400u));
    // With the window open set_size resizes it.
    EXPECT_TRUE(gui->set_size(plugin, 1700, 1200));
    EXPECT_EQ(size(), std::make_pair(1700u, 1200u));
    gui->destroy(plugin);
}

TEST_F(ClapGuiTest, BadParentsAreRefused)
{
    ASSERT_TRUE(create());
    clap_window_t window {};
    EXPECT_FALSE(gui->set_parent(plugin, nullptr));
    // A zeroed clap_window_t has no API name.
    EXPECT_FALSE(gui->set_parent(plugin, &window)); // no api
    window.api = CLAP_WINDOW_API_WIN32;
    window.x11 = DefaultRootWindow(display);
    // A Win32 API is refused even when the handle is a real X window.
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = 0;
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    window.x11 = 0x7FFFFF01; // no such window
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    EXPECT_FALSE(gui->show(plugin));
    // None of the refused calls left a timer or a file descriptor registered with the host.
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(loop.fdCount(), 0u);
    // A display that cannot open.
    const std::string saved = std::getenv("DISPLAY");
    // The editor opens its own connection from DISPLAY, so pointing DISPLAY at a display that
    // cannot open makes set_parent fail even with a valid parent. DISPLAY is restored right after
    // so that later connections work.
    setenv("DISPLAY", ":4095", 1);
    HostWindow parent(display);
    window = parent.clap();
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    setenv("DISPLAY", saved.c_str(), 1);
    // The editor still opens afterwards.
    EXPECT_TRUE(gui->set_parent(plugin, &window));
    EXPECT_TRUE(gui->show(plugin));
    gui->destroy(plugin);
}

TEST_F(ClapGuiTest, SecondParentReparentsTheEditor)
{
    ASSERT_TRUE(create());
    HostWindow first(display), second(display);
    const clap_window_t a = first.clap(), b = second.clap();
    ASSERT_TRUE(gui->set_parent(plugin, &a));
    ASSERT_TRUE(gui->show(plugin));
    // run lets the editor finish opening before the parent's children are listed.
    run(50);
    ASSERT_EQ(first.children().size(), 1u);
    const Window editor = first.children()[0];
    EXPECT_TRUE(gui->set_parent(plugin, &b));
    run(50);
    EXPECT_TRUE(first.children().empty());
    ASSERT_EQ(second.children().size(), 1u);
    // The same window id under the second parent shows that the editor was re-parented, not
    // recreated.
    EXPECT_EQ(second.children()[0], editor);
    EXPECT_TRUE(gui->hide(plugin));
    gui->destroy(plugin);
    XSync(display, False);
    // destroy removes the editor window from the second parent; XSync brings the server up to date
    // before the tree is listed.
    EXPECT_TRUE(second.children().empty());
}

// Files dragged from another X client (XDND): a preset file loads; a file that is not a preset, a web
// address, a hostile path and a drag of plain text change nothing.
TEST_F(ClapGuiTest, DroppedPresetFilesLoadThroughXdnd)
{
    namespace fs = std::filesystem;
    // The folder name holds a space and a '%', so its file URIs need both escapes to survive
    // decoding.
    const fs::path folder = fs::temp_directory_path() / "verro drop test %";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(VERRO_PRESET_SAMPLE, folder / "Dropped Hall.qwp");
    // A file with the preset extension but other content.
    std::ofstream(folder / "notes.qwp") << "not a preset";
    const std::string base = "file://" + folder.string();
    // Percent-encodes only the two characters the folder name needs: a space as %20 and '%' as
    // %25.
    const auto encoded = [](const std::string& uri) {
        std::string out;
        for (char c : uri)
            out += c == ' ' ? std::string("%20") : c == '%' ? std::string("%25") : std::string(1, c);
        return out;
    };

    ASSERT_TRUE(create());
    HostWindow parent(display, 850, 600);
    const clap_window_t window = parent.clap();
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    ASSERT_TRUE(gui->show(plugin));
    run(100);
    ASSERT_EQ(parent.children().size(), 1u);
    const Window editor = parent.children()[0];
    DragSource source(display);
    // The editor's window announces XDND version 5.
    EXPECT_EQ(source.awareVersion(editor), 5);
    const auto pump = [this](int ms) { run(ms); };
    // Snapshot of every parameter value, with -1 where value() gives none, to show whether a drop
    // changed anything.
    const auto values = [this] {
        std::vector<double> v;
        for (const tinyhost::ParameterInfo& p : instance->parameters())
            v.push_back(instance->value(p.id).value_or(-1.0));
        return v;
    };

    struct Case
    {
        std::string list;
        const char* type;
        bool accepted;
    };
    const std::vector<double> before = values();
    // A non-preset file is accepted as a drop yet changes nothing. A web address, a path stepping
    // out through "..", an encoded NUL byte and a text/plain offer are refused. The status accepts
    // only text/uri-list, whatever the list holds.
    for (const Case& c : std::initializer_list<Case> { { encoded(base + "/notes.qwp") + "\r\n", "text/uri-list", true },
             { "https://example.com/Hall.qwp\r\n", "text/uri-list", false },
             { encoded(base + "/../" + folder.filename().string() + "/Dropped Hall.qwp"), "text/uri-list", false },
             { "file:///tmp/a%00b.qwp", "text/uri-list", false },
             { encoded(base + "/Dropped Hall.qwp"), "text/plain", false } }) {
        SCOPED_TRACE(c.list);
        const DragSource::Outcome o = source.drop(editor, c.list, c.type, pump);
        EXPECT_TRUE(o.statusSeen);
        EXPECT_EQ(o.statusAccepted, std::string(c.type) == "text/uri-list");
        EXPECT_TRUE(o.finishedSeen);
        EXPECT_EQ(o.finishedAccepted, c.accepted);
        run(50);
        // Each case is compared against the first snapshot, so a load by any one of them fails
        // here.
        EXPECT_EQ(values(), before);
    }
    // The valid drop ends with "\r\n" as a uri-list entry does; its data must be fetched through
    // the selection, and loading it must change parameters.
    const DragSource::Outcome o
        = source.drop(editor, encoded(base + "/Dropped Hall.qwp") + "\r\n", "text/uri-list", pump);
    EXPECT_TRUE(o.dataRequested);
    EXPECT_TRUE(o.finishedAccepted);
    run(50);
    EXPECT_NE(values(), before);
    gui->destroy(plugin);
    fs::remove_all(folder);
}

// The Full Screen button moves the editor out of the host's window into a top-level window in the
// window manager's full-screen state that covers the screen; Escape brings it back at its size.
TEST_F(ClapGuiTest, FullScreenLeavesTheHostsWindowAndEscapeReturns)
{
    ASSERT_TRUE(create());
    HostWindow parent(display, 850, 600);
    const clap_window_t window = parent.clap();
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    ASSERT_TRUE(gui->show(plugin));
    run(100);
    ASSERT_EQ(parent.children().size(), 1u);
    const Window editor = parent.children()[0];
    // Returns a window's parent through XQueryTree, or 0 when the query fails.
    const auto parentOf = [this](Window w) {
        Window root = 0, up = 0;
        Window* kids = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, w, &root, &up, &kids, &count) && kids != nullptr)
            XFree(kids);
        return up;
    };
    const auto sizeOf = [this](Window w) {
        XWindowAttributes a {};
        XGetWindowAttributes(display, w, &a);
        return std::make_pair(a.width, a.height);
    };
    // Synthesises key and button events straight to the editor window with XSendEvent, so no
    // pointer position or focus is needed; only a key code is set for KeyPress.
    const auto send = [this, editor](int type, unsigned detail, int x, int y) {
        XEvent e {};
        if (type == KeyPress) {
            e.xkey.type = KeyPress;
            e.xkey.window = editor;
            e.xkey.root = DefaultRootWindow(display);
            e.xkey.keycode = detail;
            e.xkey.same_screen = True;
        } else {
            e.xbutton.type = type;
            e.xbutton.window = editor;
            e.xbutton.root = DefaultRootWindow(display);
            e.xbutton.button = detail;
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.time = CurrentTime;
            e.xbutton.same_screen = True;
            // The release carries Button1Mask, the state of a button that is still held as it is
            // released.
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        }
        XSendEvent(display, editor, False, NoEventMask, &e);
        XFlush(display);
    };

    // The Full Screen button sits at the right end of the top bar.
    send(ButtonPress, Button1, 834, 15);
    // The click at x 834 lies 16 pixels from the right end of the 850-wide editor.
    send(ButtonRelease, Button1, 834, 15);
    run(300);
    // In full screen the editor's parent is a new top-level window, a direct child of the root,
    // not the host's window.
    const Window top = parentOf(editor);
    ASSERT_NE(top, parent.id());
    EXPECT_EQ(parentOf(top), DefaultRootWindow(display));
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // The editor itself, not only its new parent, covers the whole default screen.
    EXPECT_EQ(sizeOf(editor), std::make_pair(screenWidth, screenHeight));
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads up to four atoms of _NET_WM_STATE; exactly one, the full-screen state, must be set.
    ASSERT_EQ(XGetWindowProperty(display, top, XInternAtom(display, "_NET_WM_STATE", False), 0, 4, False, XA_ATOM,
                  &type, &format, &count, &after, &data),
        Success);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(*reinterpret_cast<Atom*>(data), XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    XFree(data);
    // A size from the host meanwhile is for the return; the editor keeps covering the screen.
    EXPECT_TRUE(gui->set_size(plugin, 1000, 700));
    run(100);
    EXPECT_EQ(sizeOf(editor), std::make_pair(screenWidth, screenHeight));

    // Escape is sent as the key code that the test's display maps to XK_Escape.
    send(KeyPress, XKeysymToKeycode(display, XK_Escape), 0, 0);
    run(300);
    EXPECT_EQ(parentOf(editor), parent.id());
    // Back in the host's window, the editor takes the size the host set while it was in full
    // screen, and get_size reports that size too.
    EXPECT_EQ(sizeOf(editor), std::make_pair(1000, 700));
    EXPECT_EQ(size(), std::make_pair(1000u, 700u));
    EXPECT_TRUE(gui->set_size(plugin, 850, 600)); // the size is stored for later instances: put it back
    gui->destroy(plugin);
    XSync(display, False);
    EXPECT_TRUE(parent.children().empty());
}

TEST_F(ClapGuiTest, RegistersAndReleasesTheHostsTimerAndDescriptor)
{
    ASSERT_TRUE(create());
    HostWindow parent(display);
    const clap_window_t window = parent.clap();
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    // Setting the parent registers exactly one timer and one file descriptor with the host loop;
    // destroy must release both.
    EXPECT_EQ(loop.timerCount(), 1u);
    EXPECT_EQ(loop.fdCount(), 1u);
    run(100);
    gui->destroy(plugin);
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(loop.fdCount(), 0u);
}

// An editor that has drawn nothing for half a second ticks ten times a second instead of a hundred;
// an event on its window (here an exposure) brings the fast tick back at once. Still one timer.
TEST_F(ClapGuiTest, QuietEditorSlowsItsTickAndInputWakesIt)
{
    ASSERT_TRUE(create());
    HostWindow parent(display);
    const clap_window_t window = parent.clap();
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    ASSERT_TRUE(gui->show(plugin));
    // The tick runs every 10 ms at first; after 1.5 s with nothing drawn it slows to 100 ms on the
    // same single timer.
    EXPECT_EQ(loop.timerPeriodMs(0), 10u);
    run(1500);
    ASSERT_EQ(loop.timerCount(), 1u);
    EXPECT_EQ(loop.timerPeriodMs(0), 100u);
    ASSERT_EQ(parent.children().size(), 1u);
    // XClearArea with exposures on makes the server send the editor an Expose event, which must
    // restore the 10 ms tick within 50 ms.
    XClearArea(display, parent.children()[0], 0, 0, 0, 0, True);
    XFlush(display);
    run(50);
    ASSERT_EQ(loop.timerCount(), 1u);
    EXPECT_EQ(loop.timerPeriodMs(0), 10u);
    gui->destroy(plugin);
    EXPECT_EQ(loop.timerCount(), 0u);
}

// A host without timer-support and posix-fd-support: the editor asks for main-thread callbacks.
TEST_F(ClapGuiTest, HostWithoutTimersGetsCallbackRequests)
{
    // The instance goes first, before the host it was created with is replaced.
    instance.reset();
    tinyhost::Host::Options options;
    options.loop = &loop;
    options.offerGui = true;
    options.offerTimerSupport = false;
    options.offerFdSupport = false;
    host = std::make_unique<tinyhost::Host>(options);
    std::string error;
    instance = tinyhost::PluginInstance::create(*library, *host, error);
    ASSERT_NE(instance, nullptr);
    plugin = instance->plugin();
    loop.attach(plugin);
    gui = instance->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_TRUE(create());
    HostWindow parent(display);
    const clap_window_t window = parent.clap();
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    // Without timers the editor paces itself by asking for main-thread callbacks, more than five
    // in 200 ms here, and registers no timer.
    const int before = host->callbackRequests.load();
    run(200);
    EXPECT_GT(host->callbackRequests.load() - before, 5);
    EXPECT_EQ(loop.timerCount(), 0u);
    gui->destroy(plugin);
    // Counted from just after destroy, so one request that was already on its way is tolerated.
    const int after = host->callbackRequests.load();
    run(50);
    EXPECT_LE(host->callbackRequests.load() - after, 1); // the pacing thread is gone
}

// Open, draw and close many times in one process while audio runs on its own thread: no stray
// thread afterwards, nothing left registered, and the audio thread keeps its pace.
TEST_F(ClapGuiTest, OpensAndClosesManyTimesWhileAudioRuns)
{
    // Processing stays on for the whole test, so every opening and closing below overlaps audio
    // running on another thread.
    ASSERT_TRUE(instance->activate(48000, 1, 256));
    ASSERT_TRUE(instance->startProcessing());
    // Counted before the audio thread starts, so the count must match again once that thread is
    // joined.
    const int threadsBefore = threadCount();
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::atomic<long> longestUs { 0 };
    // The audio thread processes 256 frames of silence every 2 ms, counting blocks and recording
    // the longest process call.
    std::thread audio([&] {
        tinyhost::Host::markAudioThread(true);
        std::vector<float> l(256), r(256);
        const float* in[2] = { l.data(), r.data() };
        // Inputs and outputs point at the same buffers, so the plug-in processes in place.
        float* out[2] = { l.data(), r.data() };
        tinyhost::InputEventList events;
        tinyhost::OutputEventList outEvents(256);
        while (!stop) {
            const auto t0 = std::chrono::steady_clock::now();
            outEvents.clear();
            instance->process(in, 2, out, 2, 256, events, outEvents);
            const long us = long(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
            longestUs = std::max(longestUs.load(), us);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        tinyhost::Host::markAudioThread(false);
    });
    // VERRO_GUI_CYCLES overrides the default of 100 cycles.
    const int cycles = std::getenv("VERRO_GUI_CYCLES") != nullptr ? std::atoi(std::getenv("VERRO_GUI_CYCLES")) : 100;
    HostWindow parent(display, 850, 600);
    const clap_window_t window = parent.clap();
    for (int i = 0; i < cycles; ++i) {
        ASSERT_TRUE(create());
        // Every third cycle, starting with the second, sets scale 1.5 before the parent, so
        // openings at two scales are mixed.
        if (i % 3 == 1)
            gui->set_scale(plugin, 1.5);
        ASSERT_TRUE(gui->set_parent(plugin, &window));
        ASSERT_TRUE(gui->show(plugin));
        run(20);
        EXPECT_TRUE(gui->hide(plugin));
        gui->destroy(plugin);
        // Each destroy must release the timer and descriptor at once, before the next create.
        ASSERT_EQ(loop.timerCount(), 0u);
        ASSERT_EQ(loop.fdCount(), 0u);
    }
    stop = true;
    audio.join();
    // No thread started by any of the editors outlives it.
    EXPECT_EQ(threadCount(), threadsBefore);
    // More blocks than cycles shows that audio kept running across the openings rather than
    // stalling.
    EXPECT_GT(blocks.load(), cycles);
    XSync(display, False);
    EXPECT_TRUE(parent.children().empty());
    instance->stopProcessing();
    instance->deactivate();
    // The longest process call is recorded as a test property, not asserted.
    RecordProperty("longest_process_us", int(longestUs.load()));
}

} // namespace
