// Measures the reverb through the built plug-in file: renders impulse responses for a set of
// settings, reports RT60 per octave band (Schroeder integration), the echo-density build-up and the
// inter-channel correlation, and compares RT60 with the decay time the editor displays. With
// --speed it times the plug-in instead (CPU seconds per second of stereo audio, 256-frame blocks;
// the least of --repeat runs, since other work on the machine only ever adds time) at the defaults,
// in a worst case, and asleep: silent input after the tail has died away.
//
//   reverb-measure --plugin build/native/Verro.clap [--rate 48000] [--svg decay.svg] [--speed]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClapLibrary.h"
#include "EventLists.h"
#include "Host.h"
#include "ImpulseAnalysis.h"
#include "PluginInstance.h"

namespace {

// Block size for activation and for every process call; the last block of an input can be shorter.
constexpr uint32_t kBlock = 256;

// One measured configuration: values are sent by parameter name, and displayedSeconds is printed
// beside the measured RT60 and, with bandRatio, sets how long the response is rendered.
struct Setting
{
    std::string name;
    std::map<std::string, double> values; // parameter name -> plain value
    double displayedSeconds; // what the editor shows: space time x 2^rate
    double bandRatio = 1.0; // target ratio of the decay-EQ band, when one is set
    double bandHz = 0.0;
};

// Piecewise-linear curve through 11 points at Space 0, 0.1, ... 1, scaled to 200 ms to 10 s. Space
// 0.5 gives x = 5, i = 5 and 200 + 9800 × 0.2346939 ≈ 2500 ms; Space 0.25 interpolates halfway
// between points 2 and 3, giving 1000 ms.
double spaceSeconds(double s)
{
    static const double p[11]
        = { 0, 0.0204082, 0.0561224, 0.1071429, 0.1683673, 0.2346939, 0.3061224, 0.3877551, 0.5102041, 0.6938776, 1 };
    const double x = std::clamp(s, 0.0, 1.0) * 10.0;
    // Capping i at 9 keeps p[i + 1] inside the table at Space 1, where x = 10 and the result is
    // exactly 10 s.
    const int i = std::min(static_cast<int>(x), 9);
    return (200.0 + 9800.0 * (p[i] + (p[i + 1] - p[i]) * (x - i))) / 1000.0;
}

// Processor time used by this program, from std::clock, not wall time, so time spent waiting for
// the machine is not counted.
double cpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct Rendered
{
    std::vector<float> left, right;
};

// Owns one loaded library, host and activated instance; values queued with set() reach the plug-in
// in the first block of the next process() call.
class Session
{
public:
    // Any failure to load, create or activate throws, so a constructed Session is ready to
    // process.
    Session(const std::string& path, double rate)
    {
        std::string error;
        library_ = tinyhost::ClapLibrary::load(path, error);
        if (!library_)
            throw std::runtime_error("cannot load " + path + ": " + error);
        host_ = std::make_unique<tinyhost::Host>();
        instance_ = tinyhost::PluginInstance::create(*library_, *host_, error);
        if (!instance_)
            throw std::runtime_error("cannot create the plug-in: " + error);
        if (!instance_->activate(rate, 1, kBlock) || !instance_->startProcessing())
            throw std::runtime_error("cannot activate at this rate");
    }

    // Sets parameters by name at the start of the next block.
    void set(const std::map<std::string, double>& values)
    {
        // std::map visits names alphabetically, and every event is stamped at frame 0. An unknown
        // name throws and leaves the events already queued for earlier names in pending_.
        for (const auto& [name, value] : values) {
            const auto id = instance_->findParameter(name);
            if (!id)
                throw std::runtime_error("no parameter " + name);
            pending_.addParamValue(0, *id, value);
        }
    }

    // Processes stereo input of any length in 256-frame blocks. Without keep the output goes to one
    // block-sized buffer, as in a host, so that timing measures the plug-in and not page faults.
    Rendered process(const std::vector<float>& inL, const std::vector<float>& inR, bool keep = true)
    {
        Rendered r;
        // With keep, the output matches the input length; without it, every block overwrites the
        // same kBlock frames, so only the last block remains.
        r.left.resize(keep ? inL.size() : kBlock);
        r.right.resize(keep ? inR.size() : kBlock);
        tinyhost::OutputEventList out(1024);
        tinyhost::InputEventList none(16);
        for (size_t start = 0; start < inL.size(); start += kBlock) {
            // The final block takes whatever remains, e.g. 1000 frames go as 256, 256, 256 and
            // 232.
            const uint32_t n = static_cast<uint32_t>(std::min<size_t>(kBlock, inL.size() - start));
            const float* in[2] = { inL.data() + start, inR.data() + start };
            const size_t at = keep ? start : 0;
            float* o[2] = { r.left.data() + at, r.right.data() + at };
            out.clear();
            // pending_ is passed only with the first block and then emptied, so queued values
            // apply once, at the start of this call.
            if (instance_->process(in, 2, o, 2, n, start == 0 ? pending_ : none, out) == CLAP_PROCESS_SLEEP)
                ++sleepingBlocks_;
            if (start == 0)
                pending_.clear();
        }
        return r;
    }

    // Blocks for which the plug-in answered CLAP_PROCESS_SLEEP so far.
    long sleepingBlocks() const { return sleepingBlocks_; }

private:
    // Members are destroyed in reverse order, so the instance goes before the host and the library
    // it came from.
    std::unique_ptr<tinyhost::ClapLibrary> library_;
    std::unique_ptr<tinyhost::Host> host_;
    std::unique_ptr<tinyhost::PluginInstance> instance_;
    tinyhost::InputEventList pending_ { 256 };
    // Counts across every process() call; callers subtract an earlier reading to count one stretch
    // of input.
    long sleepingBlocks_ = 0;
};

// Nine settings: Space at five points, Decay Rate at -1 and +1, and two decay-EQ bands; settings
// that leave Space alone are compared with Space 0.5's 2.5 s.
std::vector<Setting> settings()
{
    std::vector<Setting> list;
    for (double s : { 0.0, 0.25, 0.5, 0.75, 1.0 }) {
        char name[64];
        std::snprintf(name, sizeof name, "Space %.2f", s);
        list.push_back({ name, { { "Space", s } }, spaceSeconds(s) });
    }
    for (double r : { -1.0, 1.0 }) {
        char name[64];
        std::snprintf(name, sizeof name, "Decay Rate %+.0f", r);
        // Space time times 2^rate: 2.5 s × 2^-1 = 1.25 s and 2.5 s × 2 = 5 s.
        list.push_back({ name, { { "Decay Rate", r } }, spaceSeconds(0.5) * std::exp2(r) });
    }
    // Decay-EQ bands: State index 1 = Enabled; Shape index 0 = Bell, 1 = Low Shelf; Rate = log2 ratio.
    list.push_back({ "Bell x2 at 1 kHz",
        { { "Decay EQ Band 1 State", 1 }, { "Decay EQ Band 1 Shape", 0 },
            { "Decay EQ Band 1 Frequency", std::log2(1000.0) }, { "Decay EQ Band 1 Rate", 1.0 },
            { "Decay EQ Band 1 Q", 0.5 } },
        spaceSeconds(0.5), 2.0, 1000.0 });
    // bandRatio 0.5 is below 1, so this setting does not lengthen the render, unlike the x2 bell
    // above.
    list.push_back({ "Low Shelf x0.5 at 200 Hz",
        { { "Decay EQ Band 1 State", 1 }, { "Decay EQ Band 1 Shape", 1 },
            { "Decay EQ Band 1 Frequency", std::log2(200.0) }, { "Decay EQ Band 1 Rate", -1.0 },
            { "Decay EQ Band 1 Q", 0.5 } },
        spaceSeconds(0.5), 0.5, 125.0 });
    return list;
}

// Prints one Markdown row per setting, each rendered in a fresh Session so that no tail or
// parameter state carries over, then optionally draws the per-band RT60 curves as SVG.
int measureSound(const std::string& plugin, double rate, const std::string& svgPath)
{
    const auto& centres = measure::octaveCentres();
    std::printf("| Setting | Displayed (s) |");
    for (double c : centres)
        std::printf(" RT60 %g Hz |", c);
    std::printf(" Echo density 0.9 (ms) | L/R correlation |\n|---|---|");
    for (size_t i = 0; i < centres.size(); ++i)
        std::printf("---|");
    std::printf("---|---|\n");
    std::vector<std::pair<std::string, std::vector<double>>> curves;
    for (const Setting& s : settings()) {
        Session session(plugin, rate);
        std::map<std::string, double> values = s.values;
        values["Mix"] = 100.0; // wet only
        session.set(values);
        // Let the parameter ramps settle in silence, then the impulse.
        const size_t settle = static_cast<size_t>(rate * 0.5);
        // Three times the expected decay, doubled for the x2 bell, kept between 3 and 60 s: Space
        // 0 (0.2 s) renders 3 s, Space 1 renders 30 s, and the bell 3 × 2.5 × 2 = 15 s.
        const double seconds = std::min(std::max(3.0 * s.displayedSeconds * std::max(s.bandRatio, 1.0), 3.0), 60.0);
        const size_t n = settle + static_cast<size_t>(rate * seconds);
        std::vector<float> inL(n, 0.0f), inR(n, 0.0f);
        // A unit impulse in both channels at the end of the settle time; everything before it is
        // cut off below, so time 0 of the analysis is the impulse.
        inL[settle] = 1.0f;
        inR[settle] = 1.0f;
        Rendered r = session.process(inL, inR);
        r.left.erase(r.left.begin(), r.left.begin() + static_cast<long>(settle));
        r.right.erase(r.right.begin(), r.right.begin() + static_cast<long>(settle));
        std::printf("| %s | %.2f |", s.name.c_str(), s.displayedSeconds);
        std::vector<double> rts;
        for (double c : centres) {
            const auto bl = measure::octaveBand(r.left, c, rate);
            const auto br = measure::octaveBand(r.right, c, rate);
            const double t = 0.5 * (measure::rt60(bl, rate) + measure::rt60(br, rate));
            rts.push_back(t);
            std::printf(" %.2f |", t);
        }
        // Echo density uses the left channel only and is printed in ms; when it never reaches 0.9,
        // the -1 shows as -1000.
        const double ed = measure::echoDensityTime(r.left, rate, 0.9);
        // The correlation skips the first 50 ms after the impulse.
        const double corr = measure::correlation(r.left, r.right, rate, 0.05);
        std::printf(" %.0f | %.3f |\n", ed * 1000.0, corr);
        std::fflush(stdout);
        curves.emplace_back(s.name, rts);
    }
    if (!svgPath.empty()) {
        // RT60 over frequency, one line per setting, log-frequency x axis.
        std::ofstream svg(svgPath);
        const double w = 720, h = 420, left = 60, bottom = 380, top = 20, right = 560;
        // maxT starts at 1 s, so the y scale never collapses when every RT60 is 0.
        double maxT = 1.0;
        for (const auto& c : curves)
            for (double t : c.second)
                maxT = std::max(maxT, t);
        svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h
            << "' font-family='sans-serif' font-size='11'>\n<rect width='100%' height='100%' fill='white'/>\n";
        const char* colours[]
            = { "#1b9e77", "#d95f02", "#7570b3", "#e7298a", "#66a61e", "#e6ab02", "#a6761d", "#666", "#1f78b4" };
        // The seven centres are spaced evenly along x, which makes it a log-frequency axis because
        // each centre doubles the one before.
        auto xAt = [&](size_t i) { return left + (right - left) * static_cast<double>(i) / (centres.size() - 1); };
        // y runs from the bottom line at 0 s up to the top margin at maxT.
        auto yAt = [&](double t) { return bottom - (bottom - top) * t / maxT; };
        svg << "<line x1='" << left << "' y1='" << bottom << "' x2='" << right << "' y2='" << bottom
            << "' stroke='black'/>\n";
        svg << "<line x1='" << left << "' y1='" << top << "' x2='" << left << "' y2='" << bottom
            << "' stroke='black'/>\n";
        for (size_t i = 0; i < centres.size(); ++i)
            svg << "<text x='" << xAt(i) - 10 << "' y='" << bottom + 15 << "'>" << centres[i] << "</text>\n";
        // Six y-axis labels, from 0 to maxT in fifths, rounded to 0.1 s.
        for (int k = 0; k <= 5; ++k)
            svg << "<text x='5' y='" << yAt(maxT * k / 5) + 4 << "'>" << std::round(maxT * k / 5 * 10) / 10
                << " s</text>\n";
        for (size_t c = 0; c < curves.size(); ++c) {
            // Nine colours for nine settings; more curves would reuse them through c % 9.
            svg << "<polyline fill='none' stroke-width='2' stroke='" << colours[c % 9] << "' points='";
            for (size_t i = 0; i < centres.size(); ++i)
                svg << xAt(i) << "," << yAt(curves[c].second[i]) << " ";
            // Legend entries stack 14 px apart to the right of the plot, in the space between
            // right = 560 and the 720 px width.
            svg << "'/>\n<text x='" << right + 10 << "' y='" << top + 14 * (c + 1) << "' fill='" << colours[c % 9]
                << "'>" << curves[c].first << "</text>\n";
        }
        svg << "<text x='" << left << "' y='" << top - 5 << "'>RT60 per octave band (Hz)</text>\n</svg>\n";
    }
    return 0;
}

// For each case, times the processing of `seconds` of fixed noise and keeps the least CPU time
// over `repeat` fresh Sessions. It then times an instance fed only silence once its tail has died
// away.
int measureSpeed(const std::string& plugin, double rate, double seconds, const std::string& only, int repeat)
{
    struct Case
    {
        const char* name;
        std::map<std::string, double> values;
    };
    std::map<std::string, double> worst = { { "Character", 1.0 }, { "Space", 1.0 } };
    for (int b = 1; b <= 6; ++b) {
        worst["Decay EQ Band " + std::to_string(b) + " State"] = 1;
        // Signs alternate: odd bands get -0.7 Rate and -3 Gain, even bands +0.7 and +3. Frequency
        // 5 + 1.5b runs from 6.5 to 14; read as log2 Hz, the way settings() passes it, that is
        // about 90 Hz to 16384 Hz.
        worst["Decay EQ Band " + std::to_string(b) + " Rate"] = b % 2 == 0 ? 0.7 : -0.7;
        worst["Decay EQ Band " + std::to_string(b) + " Frequency"] = 5.0 + 1.5 * b;
        worst["Post EQ Band " + std::to_string(b) + " State"] = 1;
        worst["Post EQ Band " + std::to_string(b) + " Gain"] = b % 2 == 0 ? 3.0 : -3.0;
        worst["Post EQ Band " + std::to_string(b) + " Frequency"] = 5.0 + 1.5 * b;
    }
    const Case cases[] = { { "defaults", {} }, { "worst case (12 EQ bands, Character 1, Space 1)", worst } };
    double running = 0; // CPU seconds at the defaults, for the sleeping ratio
    const size_t n = static_cast<size_t>(rate * seconds);
    std::vector<float> inL(n), inR(n);
    // Fixed-seed linear congruential noise, identical for every case and run; L and R take
    // alternate draws so the channels differ. Each draw, read as signed 32-bit and scaled by
    // 2.3e-10, stays within about ±0.494 (2^31 × 2.3e-10).
    uint32_t state = 1;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        inL[i] = static_cast<float>(static_cast<int32_t>(state)) * 2.3e-10f;
        state = state * 1664525u + 1013904223u;
        inR[i] = static_cast<float>(static_cast<int32_t>(state)) * 2.3e-10f;
    }
    for (const Case& c : cases) {
        // `only` is matched as a prefix of the case name, so "worst" selects the worst case and
        // "sleeping" skips both cases.
        if (!only.empty() && std::string(c.name).rfind(only, 0) != 0)
            continue;
        // Starts huge so the first run always sets it; a repeat below 1 still runs once.
        double cpu = 1e30;
        for (int r = 0; r < std::max(repeat, 1); ++r) {
            Session session(plugin, rate);
            session.set(c.values);
            const double t0 = cpuSeconds();
            // Only processing is timed; loading, activation and set() all happen before t0.
            session.process(inL, inR, false);
            cpu = std::min(cpu, cpuSeconds() - t0);
        }
        std::printf("%-50s %.4f CPU seconds per second of stereo audio (%.2f %% of one core)\n", c.name, cpu / seconds,
            100.0 * cpu / seconds);
        // The defaults case has no values. Its time is the reference for the sleeping percentage,
        // and it stays 0 when --only skipped that case, which leaves that figure out.
        if (c.values.empty())
            running = cpu;
    }
    // Any --only other than "sleeping" ends here; without --only, all three measurements run.
    if (!only.empty() && only != "sleeping")
        return 0;
    // A silent instance at the defaults: half a second of noise, then silence until the tail is over
    // (not timed), then `seconds` of silence, timed, as a host that keeps calling a sleeping plug-in.
    const std::vector<float> burstL(inL.begin(), inL.begin() + std::min(n, size_t(rate / 2))),
        burstR(inR.begin(), inR.begin() + std::min(n, size_t(rate / 2)));
    // The burst is the first half second of the noise, or all of it when --seconds is shorter. The
    // untimed 20 s of silence lets the tail fade, and the timed silence has the noise's length n.
    const std::vector<float> settle(static_cast<size_t>(rate * 20.0)), silence(n);
    double cpu = 1e30;
    long asleep = 0, blocks = 0;
    for (int r = 0; r < std::max(repeat, 1); ++r) {
        Session session(plugin, rate);
        session.process(burstL, burstR, false);
        session.process(settle, settle, false);
        // Sleep answers are counted from here on, for the timed silence alone.
        const long before = session.sleepingBlocks();
        const double t0 = cpuSeconds();
        session.process(silence, silence, false);
        cpu = std::min(cpu, cpuSeconds() - t0);
        asleep = session.sleepingBlocks() - before;
        // ceil(n / 256): 20 s at 48 kHz is 960000 frames, which is 3750 blocks. asleep and blocks
        // report the last run, while cpu is the least over all runs.
        blocks = static_cast<long>((n + kBlock - 1) / kBlock);
    }
    std::printf("%-50s %.6f CPU seconds per second of stereo audio (%.4f %% of one core",
        "sleeping (defaults, silence)", cpu / seconds, 100.0 * cpu / seconds);
    if (running > 0)
        std::printf("; %.2f %% of running", 100.0 * cpu / running);
    std::printf("; %ld of %ld blocks answered sleep)\n", asleep, blocks);
    return 0;
}

} // namespace

// Parses the flags, then runs either the sound measurement or, with --speed, the timing. Usage
// errors exit with 2, and any exception from loading, creating or running the plug-in exits with
// 1.
int main(int argc, char** argv)
{
    std::string plugin, svg, only;
    double rate = 48000.0, seconds = 20.0;
    int repeat = 1;
    bool speed = false;
    // A flag that takes a value needs one after it; otherwise, as with any unknown word, the usage
    // line is printed.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plugin" && i + 1 < argc)
            plugin = argv[++i];
        else if (a == "--rate" && i + 1 < argc)
            rate = std::atof(argv[++i]);
        else if (a == "--svg" && i + 1 < argc)
            svg = argv[++i];
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (a == "--repeat" && i + 1 < argc)
            repeat = std::atoi(argv[++i]);
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--speed")
            speed = true;
        else {
            std::fprintf(stderr,
                "usage: reverb-measure --plugin Verro.clap [--rate 48000] [--svg out.svg] "
                "[--speed [--seconds 20] [--repeat 1] [--only defaults|worst|sleeping]]\n");
            return 2;
        }
    }
    if (plugin.empty()) {
        std::fprintf(stderr, "reverb-measure: --plugin is required\n");
        return 2;
    }
    try {
        return speed ? measureSpeed(plugin, rate, seconds, only, repeat) : measureSound(plugin, rate, svg);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reverb-measure: %s\n", e.what());
        return 1;
    }
}
