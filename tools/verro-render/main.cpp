// verro-render: renders an audio file through a CLAP plug-in file with our small host.
//
//   verro-render [--plugin FILE] --in INPUT --out OUTPUT [options]   process a file
//   verro-render [--plugin FILE] --list                              describe the plug-in
//
// Options:
//   --set PARAM=VALUE       set a parameter before processing (PARAM: id or name; VALUE: a plain
//                           number, or a text the parameter understands such as "2.5 sec")
//   --event TIME:PARAM=VALUE  change a parameter at TIME seconds, inside the block that holds it
//   --load-state FILE       restore a saved plug-in state before --set
//   --save-state FILE       save the plug-in state after processing
//   --block FRAMES          host block size, 1 to 4096 (default 256)
//   --tail SECONDS          silence appended to the input so the reverb can ring out (default 3)
//   --repeat N              process the file N times for timing (output from the last pass)

#include "AudioFile.h"
#include "ClapLibrary.h"
#include "EventLists.h"
#include "Host.h"
#include "PluginInstance.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Holds the raw text of one PARAM=VALUE pair; resolve matches it to the plug-in only after the
// instance exists.
struct Assignment
{
    std::string parameter;
    std::string value;
};

struct TimedAssignment
{
    // Counted from the start of the input file; resolve and the sample rate later turn it into a
    // frame.
    double seconds = 0;
    Assignment assignment;
};

// Holds the parsed command line. plugin starts as defaultPlugin(), and parseOptions checks every
// numeric field against its range.
struct Options
{
    std::string plugin;
    std::string input;
    std::string output;
    std::string loadState;
    std::string saveState;
    bool list = false;
    uint32_t block = 256;
    double tailSeconds = 3.0;
    int repeat = 1;
    std::vector<Assignment> sets;
    std::vector<TimedAssignment> events;
};

// Errors exit with status 1, while usage exits with 2.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "verro-render: %s\n", message.c_str());
    std::exit(1);
}

void usage()
{
    std::fprintf(stderr,
        "usage: verro-render [--plugin FILE] --in INPUT --out OUTPUT [--set P=V]... [--event T:P=V]...\n"
        "                    [--load-state FILE] [--save-state FILE] [--block N] [--tail SECONDS]\n"
        "                    [--repeat N]\n"
        "       verro-render [--plugin FILE] --list\n");
    std::exit(2);
}

// Prefers the plug-in path fixed at build time when that file opens. Otherwise it uses HOME's
// .clap folder, or ./.clap/Verro.clap when HOME is unset.
std::string defaultPlugin()
{
#ifdef VERRO_BUILT_PLUGIN
    if (std::ifstream(VERRO_BUILT_PLUGIN).good())
        return VERRO_BUILT_PLUGIN;
#endif
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.clap/Verro.clap";
}

// The whole text must be a finite number. For "2.5 sec", end stops at the space, so the text is
// rejected here and resolve passes it on to textToValue. Overflow (errno set), "inf" and "nan" are
// rejected too.
std::optional<double> parseNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Assignment parseAssignment(const std::string& text)
{
    // Splits at the first '=', so "mix=a=b" gives parameter "mix" and value "a=b". An empty name
    // fails, but an empty value passes on to resolve.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        fail("expected PARAM=VALUE, got \"" + text + "\"");
    return { text.substr(0, equals), text.substr(equals + 1) };
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    o.plugin = defaultPlugin();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value, so a value such as "--out" is never read as an option of its
        // own.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--plugin")
            o.plugin = next();
        else if (arg == "--in")
            o.input = next();
        else if (arg == "--out")
            o.output = next();
        else if (arg == "--list")
            o.list = true;
        else if (arg == "--load-state")
            o.loadState = next();
        else if (arg == "--save-state")
            o.saveState = next();
        else if (arg == "--set")
            o.sets.push_back(parseAssignment(next()));
        else if (arg == "--event") {
            const std::string text = next();
            // Splits at the first colon: "1.5:size=0.8" gives 1.5 seconds and "size=0.8". Without
            // a colon the number is missing and the option fails.
            const std::size_t colon = text.find(':');
            const std::optional<double> seconds
                = colon == std::string::npos ? std::nullopt : parseNumber(text.substr(0, colon));
            if (!seconds || *seconds < 0)
                fail("expected TIME:PARAM=VALUE, got \"" + text + "\"");
            o.events.push_back({ *seconds, parseAssignment(text.substr(colon + 1)) });
        } else if (arg == "--block") {
            const std::optional<double> n = parseNumber(next());
            // The floor test rejects fractions such as 2.5, which the range test alone would let
            // through.
            if (!n || *n < 1 || *n > 4096 || *n != std::floor(*n))
                fail("--block takes a whole number from 1 to 4096");
            o.block = uint32_t(*n);
        } else if (arg == "--tail") {
            const std::optional<double> n = parseNumber(next());
            if (!n || *n < 0 || *n > 600)
                fail("--tail takes 0 to 600 seconds");
            o.tailSeconds = *n;
        } else if (arg == "--repeat") {
            const std::optional<double> n = parseNumber(next());
            if (!n || *n < 1 || *n > 1000 || *n != std::floor(*n))
                fail("--repeat takes a whole number from 1 to 1000");
            o.repeat = int(*n);
        } else if (arg == "--help" || arg == "-h")
            usage();
        else
            fail("unknown option " + arg);
    }
    // --list needs no files; any other run needs both --in and --out, or it ends in usage with
    // status 2.
    if (!o.list && (o.input.empty() || o.output.empty()))
        usage();
    return o;
}

struct ResolvedValue
{
    clap_id id;
    double value;
};

// A parameter by id or name and a value as a plain number or as text the parameter parses.
ResolvedValue resolve(const tinyhost::PluginInstance& plugin, const Assignment& a)
{
    // Tries the id or name first, then the value as a plain number. Only text that is not a
    // number, such as "2.5 sec", is handed to the plug-in's textToValue.
    const std::optional<clap_id> id = plugin.findParameter(a.parameter);
    if (!id)
        fail("no parameter \"" + a.parameter + "\"");
    std::optional<double> value = parseNumber(a.value);
    if (!value)
        value = plugin.textToValue(*id, a.value);
    if (!value)
        fail("parameter \"" + a.parameter + "\" does not accept \"" + a.value + "\"");
    return { *id, *value };
}

void list(const tinyhost::ClapLibrary& library, const tinyhost::PluginInstance* plugin)
{
    // Prints the descriptor fields, with a null url shown as empty. The features array is read up
    // to its null entry.
    const clap_plugin_descriptor* d = library.descriptor();
    std::printf("file:        %s\n", library.path().c_str());
    std::printf("id:          %s\n", d->id);
    std::printf("name:        %s\n", d->name);
    std::printf("vendor:      %s\n", d->vendor);
    std::printf("version:     %s\n", d->version);
    std::printf("url:         %s\n", d->url != nullptr ? d->url : "");
    std::printf("features:   ");
    for (const char* const* f = d->features; f != nullptr && *f != nullptr; ++f)
        std::printf(" %s", *f);
    std::printf("\n");
    if (plugin == nullptr) {
        std::printf("(the plug-in offers no instance)\n");
        return;
    }
    const std::vector<tinyhost::ParameterInfo> parameters = plugin->parameters();
    std::printf("parameters:  %zu\n", parameters.size());
    std::printf("%4s  %-28s %-18s %12s %12s %12s  %s\n", "id", "name", "module", "min", "max", "default", "value");
    for (const tinyhost::ParameterInfo& p : parameters) {
        // When the plug-in reports no current value, the default is shown instead.
        const double value = plugin->value(p.id).value_or(p.defaultValue);
        std::printf("%4u  %-28s %-18s %12.6g %12.6g %12.6g  %s%s\n", p.id, p.name.c_str(), p.module.c_str(), p.minValue,
            p.maxValue, p.defaultValue, plugin->valueText(p.id, value).value_or("?").c_str(),
            (p.flags & CLAP_PARAM_IS_STEPPED) ? " (stepped)" : "");
    }
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        fail("cannot read " + path);
    // Reads the whole file as raw bytes; a file that cannot be opened ends the program.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // Checked after the write, so a failed open, which leaves the stream bad, is caught here as
    // well.
    if (!file)
        fail("cannot write " + path);
}

// Counts the CPU time of the calling thread, so time spent waiting or in other threads is not
// included.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);

    std::string error;
    auto library = tinyhost::ClapLibrary::load(options.plugin, error);
    if (library == nullptr)
        fail(error);
    if (library->descriptor() == nullptr)
        fail(options.plugin + " describes no plug-in");
    tinyhost::Host host;
    // A failed create is checked only after --list, so --list can still describe a file that
    // offers no instance.
    auto plugin = tinyhost::PluginInstance::create(*library, host, error);

    if (options.list) {
        list(*library, plugin.get());
        return 0;
    }
    if (plugin == nullptr)
        fail(error);

    AudioFile input;
    if (!input.read(options.input, error))
        fail(error);
    const uint32_t channels = input.channelCount();
    if (channels < 1 || channels > 2)
        fail("only mono and stereo files are supported, " + options.input + " has " + std::to_string(channels)
            + " channels");

    // The speaker set follows the file: configuration 0 is mono, 1 stereo.
    if (const auto* configs = plugin->extension<clap_plugin_audio_ports_config>(CLAP_EXT_AUDIO_PORTS_CONFIG)) {
        // Without the extension, a stereo file goes ahead on the plug-in's own layout, but a mono
        // file is refused.
        if (!configs->select(plugin->plugin(), channels == 1 ? 0 : 1))
            fail("the plug-in refused the " + std::string(channels == 1 ? "mono" : "stereo") + " configuration");
    } else if (channels == 1) {
        fail("the plug-in offers no mono configuration");
    }

    // The state is loaded before the --set values, so a --set overrides what the state holds.
    if (!options.loadState.empty() && !plugin->loadState(readFile(options.loadState)))
        fail("the plug-in refused the state in " + options.loadState);

    // Initial values through flush, timed values as events inside the blocks that hold them.
    tinyhost::InputEventList initial;
    for (const Assignment& a : options.sets) {
        const ResolvedValue r = resolve(*plugin, a);
        // Every --set value is sent at offset 0 through flush, before activation, and none through
        // process.
        initial.addParamValue(0, r.id, r.value);
    }
    tinyhost::OutputEventList flushed;
    // flush is called only when there is at least one --set value.
    if (initial.size() > 0 && !plugin->flush(initial, flushed))
        fail("the plug-in has no parameters to set");

    struct TimedValue
    {
        uint64_t frame;
        ResolvedValue value;
    };
    std::vector<TimedValue> timed;
    for (const TimedAssignment& e : options.events)
        timed.push_back({ uint64_t(std::llround(e.seconds * input.sampleRate())), resolve(*plugin, e.assignment) });
    std::stable_sort(
        timed.begin(), timed.end(), [](const TimedValue& a, const TimedValue& b) { return a.frame < b.frame; });

    // At 44100 Hz, the default 3 s tail adds 132300 zero frames after the input.
    const uint64_t tailFrames = uint64_t(std::llround(options.tailSeconds * input.sampleRate()));
    const uint64_t totalFrames = input.frameCount() + tailFrames;
    input.resize(totalFrames);
    // The output starts as a copy of the padded input, so both have the same channel count and
    // length, and process writes into it in place.
    AudioFile output = input;

    // The plug-in is activated with a minimum block of 1 and a maximum of --block frames, which
    // matches the last block being shorter.
    if (!plugin->activate(double(input.sampleRate()), 1, options.block) || !plugin->startProcessing())
        fail("the plug-in did not activate");

    // The input list has room for every timed event plus one; the output list has room for 4096.
    tinyhost::InputEventList in(timed.size() + 1);
    tinyhost::OutputEventList out(4096);
    std::vector<const float*> inputs(channels);
    std::vector<float*> outputs(channels);
    double cpuSeconds = 0;
    for (int pass = 0; pass < options.repeat; ++pass) {
        // next starts again at zero in each pass, so every pass receives all the timed events.
        std::size_t next = 0;
        const double startCpu = threadCpuSeconds();
        tinyhost::Host::markAudioThread(true);
        for (uint64_t start = 0; start < totalFrames; start += options.block) {
            // With 1000 frames and blocks of 256, the blocks are 256, 256, 256 and 232 frames.
            const uint32_t frames = uint32_t(std::min<uint64_t>(options.block, totalFrames - start));
            in.clear();
            out.clear();
            // An event goes into the block that holds its frame, at offset frame - start. Frame
            // 72000 with blocks of 256 falls in the block starting at 71936, at offset 64.
            while (next < timed.size() && timed[next].frame < start + frames) {
                in.addParamValue(uint32_t(timed[next].frame - start), timed[next].value.id, timed[next].value.value);
                ++next;
            }
            for (uint32_t c = 0; c < channels; ++c) {
                // The plug-in reads and writes straight into the file's channel arrays at this
                // block's offset, so nothing is copied.
                inputs[c] = input.channel(c) + start;
                outputs[c] = output.channel(c) + start;
            }
            if (plugin->process(inputs.data(), channels, outputs.data(), channels, frames, in, out)
                == CLAP_PROCESS_ERROR) {
                // The audio-thread mark is cleared before fail exits.
                tinyhost::Host::markAudioThread(false);
                fail("the plug-in reported a processing error");
            }
        }
        tinyhost::Host::markAudioThread(false);
        // Only the processing loops are timed; loading, activation and file writing are left out.
        cpuSeconds += threadCpuSeconds() - startCpu;
    }
    // Each pass reads the unchanged input and overwrites the same output frames, so the output
    // holds the last pass.
    plugin->stopProcessing();

    if (!output.write(options.output, error))
        fail(error);
    if (!options.saveState.empty()) {
        std::vector<uint8_t> state;
        if (!plugin->saveState(state))
            fail("the plug-in did not save its state");
        writeFile(options.saveState, state);
    }

    // Counts the audio of every pass, so the ratio is per second of audio processed. The real-time
    // factor is 0 when no CPU time was measured.
    const double audioSeconds = double(totalFrames) / input.sampleRate() * options.repeat;
    std::printf("%s: %.2f s of %u-channel audio at %u Hz in blocks of %u; process took %.3f CPU s "
                "(%.4f CPU s per s of audio, %.1fx real time)\n",
        options.output.c_str(), double(totalFrames) / input.sampleRate(), channels, input.sampleRate(), options.block,
        cpuSeconds, cpuSeconds / audioSeconds, cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0.0);
    return 0;
}
