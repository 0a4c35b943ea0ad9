// The editor of the built plug-in file through "clap.gui", as hosts call it: the order of calls,
// scale snapping and sizes, bad input, re-parenting, the X11 window under Xvfb, and many openings
// in one process with audio running.
#include "EventLists.h"
#include "EventLoop.h"
#include "Host.h"
#include "PluginFile.h"
#include "PluginInstance.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <thread>

namespace {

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
    explicit HostWindow(Display* display, int width = 400, int height = 300)
        : display_(display)
    {
        window_ = XCreateSimpleWindow(
            display_, DefaultRootWindow(display_), 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~HostWindow()
    {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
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

class ClapGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            GTEST_SKIP() << "no X display";
        library = plugin_file::load();
        ASSERT_NE(library, nullptr);
        tinyhost::Host::Options options;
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
    void TearDown() override
    {
        instance.reset();
        host.reset();
        library.reset();
        if (display != nullptr)
            XCloseDisplay(display);
    }

    void run(int ms) { loop.runUntil(tinyhost::EventLoop::Clock::now() + std::chrono::milliseconds(ms)); }

    bool create() { return gui->create(plugin, CLAP_WINDOW_API_X11, false); }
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
    for (const char* api : { "win32", "cocoa", "wayland", "", "x11 " })
        EXPECT_FALSE(gui->is_api_supported(plugin, api, false)) << api;
    EXPECT_FALSE(gui->is_api_supported(plugin, nullptr, false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);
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
    gui->destroy(plugin); // nothing to destroy
    // Created, no window yet.
    ASSERT_TRUE(create());
    EXPECT_FALSE(create()); // twice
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
    for (const Case& c : std::initializer_list<Case> { { 1.3, false, 1062, 750 }, { 2.0, true, 1700, 1200 },
             { 1.5, true, 1275, 900 }, { 1.0, true, 850, 600 }, { 2.7, false, 2550, 1800 }, { 0.5, false, 850, 600 },
             { 2.25, true, 1912, 1350 } }) {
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
    struct Case
    {
        uint32_t width, height;
        bool unchanged;
        uint32_t adjustedWidth, adjustedHeight;
    };
    for (const Case& c : std::initializer_list<Case> { { 1700, 1200, true, 1700, 1200 },
             { 1000, 1000, false, 1700, 1200 }, { 2000, 1400, true, 2000, 1400 }, { 2100, 1500, false, 2000, 1400 },
             { 1900, 1350, false, 2000, 1400 }, { 1800, 1260, false, 1700, 1200 }, { 5000, 5000, false, 2320, 1640 },
             { 0, 0, false, 1700, 1200 }, { 0xFFFFFFFFu, 0xFFFFFFFFu, false, 2320, 1640 } }) {
        uint32_t w = c.width, h = c.height;
        EXPECT_EQ(gui->adjust_size(plugin, &w, &h), c.unchanged) << c.width << "x" << c.height;
        EXPECT_EQ(w, c.adjustedWidth);
        EXPECT_EQ(h, c.adjustedHeight);
    }
    // Before the window exists set_size stores the size for when it opens.
    EXPECT_FALSE(gui->set_size(plugin, 0, 600));
    EXPECT_FALSE(gui->set_size(plugin, 1u << 20, 600));
    EXPECT_TRUE(gui->set_size(plugin, 2000, 1400));
    EXPECT_EQ(size(), std::make_pair(2000u, 1400u));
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
    EXPECT_FALSE(gui->set_parent(plugin, &window)); // no api
    window.api = CLAP_WINDOW_API_WIN32;
    window.x11 = DefaultRootWindow(display);
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = 0;
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    window.x11 = 0x7FFFFF01; // no such window
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    EXPECT_FALSE(gui->show(plugin));
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(loop.fdCount(), 0u);
    // A display that cannot open.
    const std::string saved = std::getenv("DISPLAY");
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
    run(50);
    ASSERT_EQ(first.children().size(), 1u);
    const Window editor = first.children()[0];
    EXPECT_TRUE(gui->set_parent(plugin, &b));
    run(50);
    EXPECT_TRUE(first.children().empty());
    ASSERT_EQ(second.children().size(), 1u);
    EXPECT_EQ(second.children()[0], editor);
    EXPECT_TRUE(gui->hide(plugin));
    gui->destroy(plugin);
    XSync(display, False);
    EXPECT_TRUE(second.children().empty());
}

TEST_F(ClapGuiTest, RegistersAndReleasesTheHostsTimerAndDescriptor)
{
    ASSERT_TRUE(create());
    HostWindow parent(display);
    const clap_window_t window = parent.clap();
    ASSERT_TRUE(gui->set_parent(plugin, &window));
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
    EXPECT_EQ(loop.timerPeriodMs(0), 10u);
    run(1500);
    ASSERT_EQ(loop.timerCount(), 1u);
    EXPECT_EQ(loop.timerPeriodMs(0), 100u);
    ASSERT_EQ(parent.children().size(), 1u);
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
    const int before = host->callbackRequests.load();
    run(200);
    EXPECT_GT(host->callbackRequests.load() - before, 5);
    EXPECT_EQ(loop.timerCount(), 0u);
    gui->destroy(plugin);
    const int after = host->callbackRequests.load();
    run(50);
    EXPECT_LE(host->callbackRequests.load() - after, 1); // the pacing thread is gone
}

// Open, draw and close many times in one process while audio runs on its own thread: no stray
// thread afterwards, nothing left registered, and the audio thread keeps its pace.
TEST_F(ClapGuiTest, OpensAndClosesManyTimesWhileAudioRuns)
{
    ASSERT_TRUE(instance->activate(48000, 1, 256));
    ASSERT_TRUE(instance->startProcessing());
    const int threadsBefore = threadCount();
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::atomic<long> longestUs { 0 };
    std::thread audio([&] {
        tinyhost::Host::markAudioThread(true);
        std::vector<float> l(256), r(256);
        const float* in[2] = { l.data(), r.data() };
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
    const int cycles = std::getenv("VERRO_GUI_CYCLES") != nullptr ? std::atoi(std::getenv("VERRO_GUI_CYCLES")) : 100;
    HostWindow parent(display, 850, 600);
    const clap_window_t window = parent.clap();
    for (int i = 0; i < cycles; ++i) {
        ASSERT_TRUE(create());
        if (i % 3 == 1)
            gui->set_scale(plugin, 1.5);
        ASSERT_TRUE(gui->set_parent(plugin, &window));
        ASSERT_TRUE(gui->show(plugin));
        run(20);
        EXPECT_TRUE(gui->hide(plugin));
        gui->destroy(plugin);
        ASSERT_EQ(loop.timerCount(), 0u);
        ASSERT_EQ(loop.fdCount(), 0u);
    }
    stop = true;
    audio.join();
    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_GT(blocks.load(), cycles);
    XSync(display, False);
    EXPECT_TRUE(parent.children().empty());
    instance->stopProcessing();
    instance->deactivate();
    RecordProperty("longest_process_us", int(longestUs.load()));
}

} // namespace
