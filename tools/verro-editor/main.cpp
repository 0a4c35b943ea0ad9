// verro-editor: opens the plug-in's editor in a window of our own, through "clap.gui" as a DAW
// does (create, set_scale, get_size, set_parent, show, set_size, hide, destroy), runs the main loop
// with the timer and descriptor extensions, processes silence on an audio thread meanwhile, and can
// save a screenshot.
//
//   verro-editor [--plugin FILE] [options]
//
// Options:
//   --scale S            set_scale(S) before opening (default: none, the plug-in chooses)
//   --open-ms MS         how long each opening stays open (default 1000)
//   --cycles N           open and close the editor N times in this process (default 1)
//   --screenshot FILE    PNG of the window at the end of the last opening
//   --whole-screen       the screenshot shows the whole screen (an editor in full screen)
//   --resize WxH         set_size to this physical size once open (after adjust_size); prints
//                        "resized to WxH" once set_size returned
//   --audio              process audio on an audio thread the whole time (silence)
//   --signal KIND        process a generated signal instead of silence (implies --audio):
//                        "pink" steady pink-ish noise, "bursts" 250 ms of it every 2 s, so that
//                        the reverb's tail shows between them
//   --set NAME=VALUE     a parameter's plain value (by CLAP name or id), sent through params.flush
//                        before the editor opens (repeatable)
//   --no-timer-support   withhold clap.timer-support (the plug-in falls back to request_callback)
//   --no-fd-support      withhold clap.posix-fd-support
//   --title TEXT         the window title (default "Verro editor host")
//   --commands FILE      a scripted session: commands appended to FILE while the editor is open
//                        (MIDI controllers, host automation, resizes, quit; see SessionControl.h)
//   --log FILE           what the host saw in the session: gestures, values, adjusted sizes
//   --time-open          print how long the plug-in took from create to its first frame on screen
//                        (the host's own window creation left out), in wall time and in CPU time of
//                        the whole process (all threads), which the machine's load does not inflate
// Prints one line per opening: size, frames drawn is not visible to the host, so the timers and
// descriptors the plug-in registered.

#include "ClapLibrary.h"
#include "EventLists.h"
#include "EventLoop.h"
#include "GoldenImage.h"
#include "Host.h"
#include "PluginInstance.h"
#include "SessionControl.h"
#include "TopLevelWindow.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Options
{
    std::string plugin = VERRO_BUILT_PLUGIN;
    double scale = 0;
    int openMs = 1000;
    int cycles = 1;
    std::string screenshot;
    bool wholeScreen = false;
    uint32_t resizeWidth = 0;
    uint32_t resizeHeight = 0;
    bool audio = false;
    std::string signal;
    bool timerSupport = true;
    bool fdSupport = true;
    std::string title = "Verro editor host";
    std::string commands;
    std::string log;
    bool timeOpen = false;
    std::vector<std::pair<std::string, double>> sets;
};

// CPU time of the whole process so far, in ms.
double processCpuMs()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    auto ticks = [](const FILETIME& f) { return (std::uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    return double(ticks(kernel) + ticks(user)) * 1e-4;
#else
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
#endif
}

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "verro-editor: %s\n", message.c_str());
    std::exit(1);
}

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
        if (a == "--plugin")
            o.plugin = value();
        else if (a == "--scale")
            o.scale = std::atof(value().c_str());
        else if (a == "--open-ms")
            o.openMs = std::atoi(value().c_str());
        else if (a == "--cycles")
            o.cycles = std::max(1, std::atoi(value().c_str()));
        else if (a == "--screenshot")
            o.screenshot = value();
        else if (a == "--whole-screen")
            o.wholeScreen = true;
        else if (a == "--resize") {
            const std::string v = value();
            if (std::sscanf(v.c_str(), "%ux%u", &o.resizeWidth, &o.resizeHeight) != 2)
                fail("--resize wants WxH");
        } else if (a == "--audio")
            o.audio = true;
        else if (a == "--signal") {
            o.signal = value();
            if (o.signal != "pink" && o.signal != "bursts")
                fail("--signal wants pink or bursts");
            o.audio = true;
        } else if (a == "--no-timer-support")
            o.timerSupport = false;
        else if (a == "--time-open")
            o.timeOpen = true;
        else if (a == "--no-fd-support")
            o.fdSupport = false;
        else if (a == "--title")
            o.title = value();
        else if (a == "--commands")
            o.commands = value();
        else if (a == "--log")
            o.log = value();
        else if (a == "--set") {
            const std::string v = value();
            const std::size_t equals = v.rfind('=');
            char* end = nullptr;
            const double number = equals == std::string::npos ? 0 : std::strtod(v.c_str() + equals + 1, &end);
            if (equals == std::string::npos || equals == 0 || end == v.c_str() + equals + 1 || *end != '\0')
                fail("--set wants NAME=VALUE, got \"" + v + "\"");
            o.sets.emplace_back(v.substr(0, equals), number);
        } else
            fail("unknown option " + a);
    }
    return o;
}

// Pink-ish noise: white noise through three one-pole low-passes summed at falling weights, which
// follows -3 dB per octave within about 1 dB from 40 Hz to 15 kHz at 48 kHz; about -24 dBFS RMS.
class PinkNoise
{
public:
    float next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        const float white = float(int32_t(state_)) / 2147483648.0f;
        b0_ = 0.99765f * b0_ + white * 0.0990460f;
        b1_ = 0.96300f * b1_ + white * 0.2965164f;
        b2_ = 0.57000f * b2_ + white * 1.0526913f;
        return 0.025f * (b0_ + b1_ + b2_ + white * 0.1848f);
    }

private:
    uint32_t state_ = 12345u;
    float b0_ = 0, b1_ = 0, b2_ = 0;
};

// Processes silence (or a generated signal) in 256-frame blocks at about real-time pace until
// stopped; counts the blocks and the longest process call.
class AudioThread
{
public:
    AudioThread(tinyhost::PluginInstance& plugin, std::string signal, tinyhost::SessionControl* session)
        : plugin_(plugin)
        , signal_(std::move(signal))
        , session_(session)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~AudioThread()
    {
        stop_ = true;
        thread_.join();
    }
    long blocks() const { return blocks_.load(); }
    double longestMs() const { return longestUs_.load() / 1000.0; }

private:
    void run()
    {
        tinyhost::Host::markAudioThread(true);
        constexpr uint32_t kFrames = 256;
        std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
        const float* inputs[2] = { left.data(), right.data() };
        float* outputs[2] = { outLeft.data(), outRight.data() };
        tinyhost::InputEventList in(512);
        tinyhost::OutputEventList out(256);
        auto next = std::chrono::steady_clock::now();
        PinkNoise noise;
        PinkNoise other;
        other.next();
        long frame = 0;
        constexpr long kBurstPeriod = 96000; // 2 s at 48 kHz
        constexpr long kBurstLength = 12000; // 250 ms
        while (!stop_) {
            for (uint32_t i = 0; i < kFrames && !signal_.empty(); ++i, ++frame) {
                const bool on = signal_ == "pink" || frame % kBurstPeriod < kBurstLength;
                left[i] = on ? noise.next() : 0.0f;
                right[i] = on ? 0.7f * left[i] + 0.3f * other.next() : 0.0f;
            }
            const auto start = std::chrono::steady_clock::now();
            out.clear();
            in.clear();
            if (session_ != nullptr)
                session_->fillInput(in, kFrames, 48000.0);
            plugin_.process(inputs, 2, outputs, 2, kFrames, in, out);
            if (session_ != nullptr)
                session_->takeOutput(out);
            const long us
                = long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                           .count());
            if (us > longestUs_.load())
                longestUs_.store(us);
            ++blocks_;
            next += std::chrono::microseconds(5333);
            std::this_thread::sleep_until(next);
        }
        tinyhost::Host::markAudioThread(false);
    }

    tinyhost::PluginInstance& plugin_;
    std::string signal_;
    tinyhost::SessionControl* session_;
    std::thread thread_;
    std::atomic<bool> stop_ { false };
    std::atomic<long> blocks_ { 0 };
    std::atomic<long> longestUs_ { 0 };
};

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    std::string error;
    auto library = tinyhost::ClapLibrary::load(options.plugin, error);
    if (!library)
        fail(error);

    tinyhost::EventLoop loop;
    tinyhost::Host::Options hostOptions;
    hostOptions.loop = &loop;
    hostOptions.offerGui = true;
    hostOptions.offerTimerSupport = options.timerSupport;
    hostOptions.offerFdSupport = options.fdSupport;
    tinyhost::Host host(hostOptions);
    auto plugin = tinyhost::PluginInstance::create(*library, host, error);
    if (!plugin)
        fail(error);
    loop.attach(plugin->plugin());
    const auto* gui = plugin->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    if (gui == nullptr)
        fail("the plug-in offers no clap.gui");

    if (!options.sets.empty()) {
        tinyhost::InputEventList values(options.sets.size());
        for (const auto& [name, value] : options.sets) {
            const auto id = plugin->findParameter(name);
            if (!id)
                fail("no parameter " + name);
            values.addParamValue(0, *id, value);
        }
        tinyhost::OutputEventList answers(256);
        if (!plugin->flush(values, answers))
            fail("the plug-in has no parameters to set");
    }

    std::unique_ptr<tinyhost::SessionControl> session;
    if (!options.commands.empty() || !options.log.empty())
        session = std::make_unique<tinyhost::SessionControl>(*plugin, options.commands, options.log);
    std::unique_ptr<AudioThread> audio;
    if (options.audio) {
        if (!plugin->activate(48000.0, 1, 256) || !plugin->startProcessing())
            fail("the plug-in did not activate");
        audio = std::make_unique<AudioThread>(*plugin, options.signal, session.get());
    }

    const clap_plugin_t* p = plugin->plugin();
    for (int cycle = 0; cycle < options.cycles; ++cycle) {
        const char* api = nullptr;
        bool floating = true;
        if (!gui->get_preferred_api(p, &api, &floating) || !gui->is_api_supported(p, api, false))
            fail("no embedded window api");
        using Clock = std::chrono::steady_clock;
        const auto createStart = Clock::now();
        const double createCpu = processCpuMs();
        if (!gui->create(p, api, false))
            fail("gui create refused");
        if (options.scale > 0)
            gui->set_scale(p, options.scale);
        uint32_t width = 0, height = 0;
        if (!gui->get_size(p, &width, &height) || width == 0 || height == 0)
            fail("gui get_size refused");
        const auto createTime = Clock::now() - createStart;
        const double hostCpuStart = processCpuMs();
        auto window = tinyhost::TopLevelWindow::create(int(width), int(height), options.title, error);
        if (!window)
            fail(error);
        loop.watchHostFd(window->eventFd(), [&window] { window->pumpEvents(); });
        const clap_window_t parent = window->parent();
        const auto parentStart = Clock::now();
        const double parentCpu = processCpuMs();
        if (!gui->set_parent(p, &parent))
            fail("gui set_parent refused");
        if (!gui->show(p))
            fail("gui show refused");
        if (options.timeOpen) {
            while (!window->showsContent() && Clock::now() - parentStart < std::chrono::seconds(10))
                loop.runOnce(1);
            const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
            const double cpu = (hostCpuStart - createCpu) + (processCpuMs() - parentCpu);
            std::printf("opening %d: first frame on screen after %.1f ms (create %.1f ms, set_parent to the frame "
                        "%.1f ms; CPU %.1f ms)\n",
                cycle + 1, ms(createTime + (Clock::now() - parentStart)), ms(createTime),
                ms(Clock::now() - parentStart), cpu);
        }
        if (options.resizeWidth > 0) {
            uint32_t w = options.resizeWidth, h = options.resizeHeight;
            gui->adjust_size(p, &w, &h);
            window->resize(int(w), int(h));
            gui->set_size(p, w, h);
            width = w;
            height = h;
            // Scripts wait for this line before they click at the new size.
            std::printf("resized to %ux%u\n", w, h);
            std::fflush(stdout);
        }
        if (session) {
            int x = 0, y = 0;
            window->screenOrigin(x, y);
            session->log("origin " + std::to_string(x) + " " + std::to_string(y));
        }
        bool open = true;
        loop.runUntil(
            tinyhost::EventLoop::Clock::now() + std::chrono::milliseconds(options.openMs),
            [&] {
                open = window->pumpEvents();
                if (host.resizeRequests.exchange(0) > 0) {
                    const uint32_t w = host.requestedWidth.load(), h = host.requestedHeight.load();
                    window->resize(int(w), int(h));
                    gui->set_size(p, w, h);
                    if (session)
                        session->log("requested " + std::to_string(w) + " " + std::to_string(h));
                }
                if (session) {
                    session->drain();
                    for (const auto& command : session->poll()) {
                        if (command.kind == tinyhost::SessionControl::HostCommand::Quit)
                            return true;
                        if (command.kind == tinyhost::SessionControl::HostCommand::Screenshot) {
                            golden::Image image;
                            const bool ok = window->capture(image.width, image.height, image.rgba, options.wholeScreen)
                                && golden::writePng(command.path, image);
                            session->log((ok ? "shot " : "error shot ") + command.path);
                            continue;
                        }
                        // The host asks for the size nearest to the one it wants and sets that one.
                        uint32_t w = command.width, h = command.height;
                        const bool adjusted = gui->adjust_size(p, &w, &h);
                        const bool unchanged = w == command.width && h == command.height;
                        const bool set = adjusted && gui->set_size(p, w, h);
                        if (set)
                            window->resize(int(w), int(h));
                        session->log("adjusted " + std::to_string(w) + " " + std::to_string(h)
                            + (unchanged ? " unchanged" : " changed") + (set ? " set" : " refused"));
                    }
                }
                return !open;
            },
            // A session's command file changes without an event: look at it 20 times a second.
            session ? 50 : 0);
        if (session) {
            session->drain();
            session->dumpParameters();
        }
        if (!options.screenshot.empty() && cycle + 1 == options.cycles) {
            golden::Image image;
            if (!window->capture(image.width, image.height, image.rgba, options.wholeScreen)
                || !golden::writePng(options.screenshot, image))
                fail("cannot write the screenshot " + options.screenshot);
        }
        std::printf("opening %d: %ux%u, %zu timer(s) and %zu descriptor(s) registered\n", cycle + 1, width, height,
            loop.timerCount(), loop.fdCount());
        gui->hide(p);
        gui->destroy(p);
        loop.watchHostFd(-1, {});
        window.reset();
        if (loop.timerCount() != 0 || loop.fdCount() != 0)
            fail("the editor left timers or descriptors registered after destroy");
        if (!open)
            break;
    }
    if (audio) {
        std::printf("audio: %ld blocks, longest process call %.3f ms\n", audio->blocks(), audio->longestMs());
        audio.reset();
        plugin->stopProcessing();
        plugin->deactivate();
    }
    std::fflush(stdout);
    return 0;
}
