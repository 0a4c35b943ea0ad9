// gallery-window: the control gallery in a real window (X11 here, Win32 on Windows), for people to
// try the controls and for the scripted input tests. It prints where the gallery's origin lies on the
// screen, then one line whenever a watched control changes:
//   origin X Y          the gallery's (0, 0) in screen pixels
//   knob V              the first knob's value (default 2048)
//   size V              the "Size" select button's item
//   label TEXT          the framed label's text (double click edits it in place)
//
// It closes when its window is closed, after --open-ms, or once the file --quit-file names exists.
//
//   gallery-window [--scale S] [--open-ms MS] [--software] [--screenshot FILE] [--title TEXT]
//                  [--quit-file FILE]

#include "ControlGallery.h"
#include "GalleryArt.h"
#include "GoldenImage.h"
#include "TopLevelWindow.h"

#include "gui/RootControl.h"

#ifdef _WIN32
#include "gui/windows/WindowsControl.h"
#include "gui/windows/WindowsInterface.h"
#include <windows.h>
#else
#include "gui/x11/X11Interface.h"
#include <X11/Xlib.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

// Command-line settings; an openMs of 5000 closes the window after five seconds unless --open-ms
// changes it.
struct Options
{
    float scale = 1.0f;
    int openMs = 5000;
    bool software = false;
    std::string screenshot;
    std::string title = "Verro control gallery";
    std::string quitFile;
};

// Reports to stderr and exits with status 1 at once, without tearing down windows or controls.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "gallery-window: %s\n", message.c_str());
    std::exit(1);
}

// An option may appear more than once; the last value wins. value() takes the next argument and
// advances i, failing when none is left. atof and atoi yield 0 for text that is not a number, so a
// bad --scale fails the range check and a bad --open-ms ends the loop at once.
Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "--scale")
            o.scale = float(std::atof(value().c_str()));
        else if (a == "--open-ms")
            o.openMs = std::atoi(value().c_str());
        else if (a == "--software")
            o.software = true;
        else if (a == "--screenshot")
            o.screenshot = value();
        else if (a == "--title")
            o.title = value();
        else if (a == "--quit-file")
            o.quitFile = value();
        else
            fail("unknown option " + a);
    }
    // Written as a negation so that a NaN scale, for which both comparisons are false, is rejected
    // too.
    if (!(o.scale >= 1.0f && o.scale <= 4.0f))
        fail("--scale wants a value from 1 to 4");
    return o;
}

// Prints the watched controls whenever one of them changes.
class Reporter
{
public:
    explicit Reporter(gallery::Gallery& g)
        : g_(g)
    {
    }
    // On the first call every value is printed; after that only values that differ from the
    // previous call. stdout is flushed only when something was printed, so a reader on a pipe sees
    // each line promptly.
    void report()
    {
        const int knob = g_.firstKnob().value;
        const int size = g_.sizeSelect().value;
        const std::string label = g_.framedLabel().text();
        if (first_ || knob != knob_)
            std::printf("knob %d\n", knob);
        if (first_ || size != size_)
            std::printf("size %d\n", size);
        if (first_ || label != label_)
            std::printf("label %s\n", label.c_str());
        if (first_ || knob != knob_ || size != size_ || label != label_)
            std::fflush(stdout);
        first_ = false;
        knob_ = knob;
        size_ = size;
        label_ = label;
    }

private:
    gallery::Gallery& g_;
    bool first_ = true;
    // These start values are never compared, because first_ forces the first report.
    int knob_ = 0;
    int size_ = 0;
    std::string label_;
};

void prepare(gallery::Gallery& g)
{
    // Matches the 2048 default named in the usage text; the label is made editable so a double
    // click edits it.
    g.firstKnob().defaultValue = 2048;
    g.framedLabel().editable = true;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    // The client size is the gallery's logical size times the scale, rounded; for example, a
    // logical width of 400 at scale 1.5 gives 600 pixels.
    const int width = int(std::lround(gallery::kWidth * options.scale));
    const int height = int(std::lround(gallery::kHeight * options.scale));
    std::string error;
    auto window = tinyhost::TopLevelWindow::create(width, height, options.title, error);
    if (!window)
        fail(error);

#ifdef _WIN32
    gui::WindowsInterface::Options uiOptions;
    uiOptions.parent = static_cast<HWND>(window->parent().win32);
    // The Win32 rect is in device pixels, while resizeTo below takes the logical size.
    uiOptions.rect = { 0, 0, width, height };
    uiOptions.hostScale = options.scale;
    uiOptions.graphicsAcceleration = options.software ? 0 : 1;
    auto ui = std::make_unique<gui::WindowsInterface>(uiOptions);
    if (!ui->valid())
        fail("cannot create the gallery's window");
    gui::WindowsControl* control = ui->windowControl();
    // The gallery's controls are built between lockEditor and unlockEditor.
    control->lockEditor();
    control->resizeTo({ gallery::kWidth, gallery::kHeight });
    auto art = std::make_unique<gallery::ProductArt>(*ui);
    auto g = std::make_unique<gallery::Gallery>(*ui, *ui->rootControl(), *art);
    prepare(*g);
    control->unlockEditor();
    POINT origin { 0, 0 };
    // ClientToScreen maps the client's (0, 0) to screen pixels for the origin line.
    ClientToScreen(static_cast<HWND>(window->parent().win32), &origin);
    std::printf("origin %d %d\n", int(origin.x), int(origin.y));
#else
    gui::X11Interface::Options uiOptions;
    uiOptions.parentWindow = window->parent().x11;
    // Unlike the Win32 rect, the size here is given in logical units, with the scale passed
    // separately.
    uiOptions.width = int(gallery::kWidth);
    uiOptions.height = int(gallery::kHeight);
    uiOptions.hostScale = options.scale;
    uiOptions.graphicsAcceleration = options.software ? 0 : 1;
    auto ui = std::make_unique<gui::X11Interface>(uiOptions);
    if (!ui->valid())
        fail("cannot create the gallery's window");
    gui::RootControl& root = *ui->rootControl();
    // The tree is locked while the gallery is built, as on Windows.
    root.lock();
    auto art = std::make_unique<gallery::ProductArt>(*ui);
    auto g = std::make_unique<gallery::Gallery>(*ui, root, *art);
    prepare(*g);
    root.unlock();
    ui->setVisible(true);
    auto* display = static_cast<Display*>(ui->display());
    int x = 0, y = 0;
    Window child = 0;
    // Translates the parent's (0, 0) into root-window coordinates, which are screen pixels.
    XTranslateCoordinates(display, Window(window->parent().x11), DefaultRootWindow(display), 0, 0, &x, &y, &child);
    std::printf("origin %d %d\n", x, y);
#endif

    Reporter reporter(*g);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.openMs);
    bool open = true;
    // Runs every 10 ms until the window closes, the --open-ms deadline passes or the quit file
    // appears; a non-positive --open-ms ends it before the first pass.
    while (open && std::chrono::steady_clock::now() < end) {
        open = window->pumpEvents();
#ifndef _WIN32
        // Only the X11 interface is ticked from this loop.
        ui->tick(true);
#endif
        reporter.report();
        if (!options.quitFile.empty()) {
            // Existence is tested by opening the file for reading.
            if (std::FILE* f = std::fopen(options.quitFile.c_str(), "rb")) {
                std::fclose(f);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!options.screenshot.empty()) {
        golden::Image image;
        // Captured after the loop, so the picture shows the final state.
        if (!window->capture(image.width, image.height, image.rgba) || !golden::writePng(options.screenshot, image))
            fail("cannot write the screenshot " + options.screenshot);
    }

#ifdef _WIN32
    // The gallery goes before the art it was built with, both under the lock, and the interface
    // goes before the host window that holds it.
    control->lockEditor();
    g.reset();
    art.reset();
    control->unlockEditor();
    ui->shutDown();
#else
    root.lock();
    g.reset();
    art.reset();
    root.unlock();
#endif
    ui.reset();
    window.reset();
    return 0;
}
