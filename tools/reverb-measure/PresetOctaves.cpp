// Measures every preset of the plug-in's preset folder through the built plug-in file: each preset is
// loaded into a fresh instance through the preset-load extension (the presets are found as a host
// finds them, with the preset-discovery provider), set to 100 % wet, and its impulse response
// rendered until it has decayed by 80 dB (30 s at most). Prints a Markdown table of RT60 per octave
// band (T30, Schroeder integration, mean of both channels) and the broadband RT60.
//
//   preset-octaves --plugin build/native/Verro.clap [--rate 48000] [--only NAME]
//
// The first instance installs the factory library into an empty preset folder: run it with HOME (and
// on Linux XDG_DOCUMENTS_DIR, XDG_DATA_HOME, XDG_CONFIG_HOME) pointing at a scratch folder to measure
// the factory presets alone.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClapLibrary.h"
#include "EventLists.h"
#include "Host.h"
#include "ImpulseAnalysis.h"
#include "PluginInstance.h"
#include "PresetIndexer.h"

namespace {

constexpr uint32_t kBlock = 256;
constexpr double kMaxSeconds = 30.0;
constexpr double kSettleSeconds = 0.5; // parameter ramps glide over 20 to 150 ms
constexpr double kFloorDb = 80.0; // rendering stops this far below the loudest 100 ms window

struct Response
{
    std::vector<float> left, right;
};

std::string relativeTo(const std::string& file, const std::string& folder)
{
    std::string relative = file.compare(0, folder.size(), folder) == 0 ? file.substr(folder.size()) : file;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return relative.substr(std::min(relative.find_first_not_of('/'), relative.size()));
}

// The wet impulse response of one preset in a new instance.
Response render(const tinyhost::ClapLibrary& library, const std::string& file, double rate)
{
    tinyhost::Host host;
    std::srand(7); // the modulators seed from the C library's generator
    std::string error;
    auto instance = tinyhost::PluginInstance::create(library, host, error);
    if (!instance)
        throw std::runtime_error("cannot create the plug-in: " + error);
    const auto* presetLoad = instance->extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
    if (presetLoad == nullptr
        || !presetLoad->from_location(
            instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, file.c_str(), file.c_str()))
        throw std::runtime_error("cannot load " + file + ": " + host.lastPresetError);
    const auto mix = instance->findParameter("Mix");
    if (!mix)
        throw std::runtime_error("no Mix parameter");
    if (!instance->activate(rate, 1, kBlock) || !instance->startProcessing())
        throw std::runtime_error("cannot activate at this rate");

    tinyhost::InputEventList wet(4), none(4);
    wet.addParamValue(0, *mix, 100.0);
    tinyhost::OutputEventList out(1024);
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    const size_t settle = static_cast<size_t>(rate * kSettleSeconds);
    const size_t window = static_cast<size_t>(rate * 0.1);
    const size_t limit = settle + static_cast<size_t>(rate * kMaxSeconds);
    Response r;
    double loudest = 0.0, current = 0.0;
    size_t inWindow = 0;
    for (size_t start = 0; start < limit; start += kBlock) {
        std::fill(inL.begin(), inL.end(), 0.0f);
        std::fill(inR.begin(), inR.end(), 0.0f);
        if (settle >= start && settle < start + kBlock)
            inL[settle - start] = inR[settle - start] = 1.0f;
        const float* in[2] = { inL.data(), inR.data() };
        float* o[2] = { outL.data(), outR.data() };
        out.clear();
        instance->process(in, 2, o, 2, kBlock, start == 0 ? wet : none, out);
        if (start + kBlock <= settle)
            continue;
        for (uint32_t i = 0; i < kBlock; ++i) {
            if (start + i < settle)
                continue;
            r.left.push_back(outL[i]);
            r.right.push_back(outR[i]);
            current += double(outL[i]) * outL[i] + double(outR[i]) * outR[i];
            if (++inWindow == window) {
                loudest = std::max(loudest, current);
                const bool decayed = loudest > 0.0 && current < loudest * std::pow(10.0, -kFloorDb / 10.0);
                current = 0.0;
                inWindow = 0;
                if (decayed)
                    return r;
            }
        }
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    std::string plugin, only;
    double rate = 48000.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plugin" && i + 1 < argc)
            plugin = argv[++i];
        else if (arg == "--rate" && i + 1 < argc)
            rate = std::atof(argv[++i]);
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else {
            std::fprintf(stderr, "usage: preset-octaves --plugin FILE [--rate HZ] [--only NAME]\n");
            return 2;
        }
    }
    if (plugin.empty() || !(rate >= 8000.0 && rate <= 384000.0)) {
        std::fprintf(stderr, "usage: preset-octaves --plugin FILE [--rate HZ] [--only NAME]\n");
        return 2;
    }
    try {
        std::string error;
        auto library = tinyhost::ClapLibrary::load(plugin, error);
        if (!library)
            throw std::runtime_error(error);
        {
            // The first instance installs the factory library when the preset folder is empty.
            tinyhost::Host host;
            auto first = tinyhost::PluginInstance::create(*library, host, error);
            if (!first)
                throw std::runtime_error("cannot create the plug-in: " + error);
        }
        tinyhost::PresetIndexer indexer;
        if (!indexer.open(*library, error))
            throw std::runtime_error(error);
        std::vector<tinyhost::IndexedPreset> presets = indexer.indexAll();
        const std::string folder = indexer.locations().empty() ? std::string() : indexer.locations()[0].location;

        const auto& centres = measure::octaveCentres();
        std::printf("| Preset |");
        for (double c : centres)
            std::printf(c < 1000 ? " %g |" : " %gk |", c < 1000 ? c : c / 1000);
        std::printf(" Broadband |\n|---|");
        for (size_t i = 0; i <= centres.size(); ++i)
            std::printf("---:|");
        std::printf("\n");
        for (const tinyhost::IndexedPreset& preset : presets) {
            if (!only.empty() && preset.name != only)
                continue;
            const Response r = render(*library, preset.file, rate);
            std::string shown = relativeTo(preset.file, folder);
            if (shown.size() > 4 && shown.compare(shown.size() - 4, 4, ".qwp") == 0)
                shown.resize(shown.size() - 4);
            std::printf("| %s |", shown.c_str());
            for (double c : centres) {
                const double t = 0.5
                    * (measure::rt60(measure::octaveBand(r.left, c, rate), rate)
                        + measure::rt60(measure::octaveBand(r.right, c, rate), rate));
                std::printf(" %.2f |", t);
            }
            const std::vector<double> left(r.left.begin(), r.left.end()), right(r.right.begin(), r.right.end());
            std::printf(" %.2f |\n", 0.5 * (measure::rt60(left, rate) + measure::rt60(right, rate)));
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "preset-octaves: %s\n", e.what());
        return 1;
    }
    return 0;
}
