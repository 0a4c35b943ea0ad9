// verro-clap-check <file.clap> [--version <text>]
//
// Loads the plug-in file as a host does (immediate binding, clap_entry.init with the file's path),
// prints its descriptor, creates one instance, activates it at 48 kHz and processes one second of
// stereo noise in 256-frame blocks. Exit status 0 when every step worked, the output is finite and
// not silent, and the descriptor's version equals --version when given; 1 otherwise.

#include "ClapLibrary.h"
#include "EventLists.h"
#include "Host.h"
#include "PluginInstance.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "verro-clap-check: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0)
        return fail("usage: verro-clap-check <file.clap> [--version <text>]");
    const std::string path = argv[1];
    std::string wantedVersion;
    for (int i = 2; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--version") == 0)
            wantedVersion = argv[i + 1];

    std::string error;
    auto library = tinyhost::ClapLibrary::load(path, error);
    if (library == nullptr)
        return fail(error);
    const clap_plugin_descriptor* descriptor = library->descriptor();
    if (descriptor == nullptr)
        return fail("no plug-in descriptor");
    std::printf("%s: %s %s by %s (%s)\n", path.c_str(), descriptor->name, descriptor->version, descriptor->vendor,
        descriptor->id);
    if (!wantedVersion.empty() && wantedVersion != descriptor->version)
        return fail("version " + std::string(descriptor->version) + ", expected " + wantedVersion);

    tinyhost::Host host;
    auto instance = tinyhost::PluginInstance::create(*library, host, error);
    if (instance == nullptr)
        return fail(error);
    constexpr double kRate = 48000;
    constexpr uint32_t kBlock = 256;
    if (!instance->activate(kRate, 1, kBlock) || !instance->startProcessing())
        return fail("activation failed");

    std::vector<std::vector<float>> in(2, std::vector<float>(kBlock)), out(2, std::vector<float>(kBlock));
    const float* inputs[] = { in[0].data(), in[1].data() };
    float* outputs[] = { out[0].data(), out[1].data() };
    tinyhost::InputEventList events;
    tinyhost::OutputEventList answers(1024);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    double energy = 0;
    for (uint32_t done = 0; done < uint32_t(kRate); done += kBlock) {
        for (auto& channel : in)
            for (float& sample : channel)
                sample = noise(random);
        answers.clear();
        if (instance->process(inputs, 2, outputs, 2, kBlock, events, answers) == CLAP_PROCESS_ERROR)
            return fail("process failed");
        for (const auto& channel : out)
            for (float sample : channel) {
                if (!std::isfinite(sample))
                    return fail("non-finite output");
                energy += double(sample) * sample;
            }
    }
    if (energy <= 0)
        return fail("silent output");
    std::printf("one second of noise processed: ok\n");
    return 0;
}
