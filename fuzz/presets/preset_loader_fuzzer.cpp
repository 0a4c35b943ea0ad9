// The preset loader on arbitrary bytes: binary and text presets of any version (through the preset
// maps when they are embedded), the metadata reader and the paste header check.

#include "params/VeroParameters.h"
#include "presets/CustomPresetLoader.h"
#include "presets/MemoryInputStream.h"
#include "presets/PresetFile.h"
#include "presets/PresetHost.h"
#include "product/GenericPluginInfo.h"

#include <cstddef>
#include <cstdint>

using namespace params;
using namespace presets;
using namespace product;

namespace {

// A minimal preset host for the fuzzer. It reports the same signature and version the loader is
// given below, and it simply stores whatever custom values and preset name a load hands it.
class FuzzPlugin : public GenericParameterResponder, public PresetHost
{
public:
    FuzzPlugin()
        : table(*this, info)
    {
    }
    void onParameterChanged(int, float, int) override { }
    std::string presetSignature() const override { return "QWvo"; }
    int32_t presetVersion() const override { return 4; }
    const CustomValueMap& presetCustomValues() const override { return custom; }
    void replacePresetCustomValues(const CustomValueMap& values) override { custom = values; }
    void adoptTextPresetName(const std::string& name, bool) override { this->name = name; }
    std::string currentPresetName() const override { return name; }
    bool currentPresetModified() const override { return false; }
    void beginPresetLoad() override { }
    void endPresetLoad() override { }

    GenericPluginInfo info;
    VeroParameters table;
    CustomValueMap custom;
    std::string name;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once and reused, so parameter values, custom values and the name left by one input
    // carry into the next.
    static FuzzPlugin plugin;
    {
        // Each block opens its own stream over the same bytes, so all three readers start at the
        // first byte.
        MemoryInputStream in(data, size);
        CustomPresetLoader loader(&plugin, plugin.parameters(), "QWvo", 4);
        loader.load(in, -1, std::string());
    }
    {
        MemoryInputStream in(data, size);
        PresetMetadata metadata;
        PresetFile::readMetadata(in, metadata);
    }
    {
        MemoryInputStream in(data, size);
        PresetFile::checkHeader(in, std::string(), "QWvo");
    }
    return 0;
}
