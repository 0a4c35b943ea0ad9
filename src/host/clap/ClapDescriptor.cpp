/*
 * Builds the block of CLAP descriptor strings and the two C descriptor records that point into
 * them. `build` first derives every string from the product record and its version. It then fills
 * the feature list: the category, an optional type feature and a closing null. Last, it points the
 * plug-in and provider records at those strings' buffers, so the records stay valid only while the
 * block lives and its strings stay unchanged. `buildForProduct` fills this library's product
 * record, gives it a VersionInfo made from its name and hands both to `build`.
 */
#include "host/clap/ClapDescriptor.h"

#include "params/VeroInit.h"
#include "product/GenericPluginInfo.h"
#include "product/VersionInfo.h"

using params::VeroInit;
using product::GenericPluginInfo;
using product::PluginType;
using product::VersionInfo;

namespace host {

namespace {

// The maker's web site, a setting of the build; the support and manual pages live under it.
constexpr char kWebsiteUrl[] = VERRO_WEBSITE_URL;

// The second feature of each plug-in type (index = type); the first is "instrument" or "audio-effect".
const char* typeFeature(PluginType type)
{
    // Instrument gets no second feature, and any type without a case falls through as well; both
    // return null so `build` pushes nothing.
    switch (type) {
    case PluginType::Filter:
        return CLAP_PLUGIN_FEATURE_FILTER;
    case PluginType::Delay:
        return CLAP_PLUGIN_FEATURE_DELAY;
    case PluginType::Compressor:
        return CLAP_PLUGIN_FEATURE_COMPRESSOR;
    case PluginType::Equalizer:
        return CLAP_PLUGIN_FEATURE_EQUALIZER;
    case PluginType::Distortion:
        return CLAP_PLUGIN_FEATURE_DISTORTION;
    case PluginType::Analyzer:
        return CLAP_PLUGIN_FEATURE_ANALYZER;
    case PluginType::Reverb:
        return CLAP_PLUGIN_FEATURE_REVERB;
    case PluginType::Instrument:
        break;
    }
    return nullptr;
}

// Lowers ASCII letters only; every other byte, including UTF-8 sequences, passes unchanged, e.g.
// "ABC Delay 2" becomes "abc delay 2".
std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

void fillVerroProductInfo(GenericPluginInfo& info)
{
    // The constructor of VeroInit does the filling; the object itself is dropped at once.
    VeroInit fill(info);
}

std::unique_ptr<ClapDescriptor> ClapDescriptor::build(const GenericPluginInfo& info, const VersionInfo& version)
{
    // Allocated on the heap so the string buffers that the C records point to keep their addresses
    // when the pointer is handed on or released.
    auto block = std::make_unique<ClapDescriptor>();
    ClapDescriptor& d = *block;
    const std::string major = std::to_string(version.major());

    d.vendor = VersionInfo::kVendor;
    d.name = version.productName() + version.numberedNameSuffix();
    d.version = version.versionText();
    d.url = kWebsiteUrl;
    d.supportUrl = d.url + "/support/";
    // e.g. a name "ABC Delay 2" gives url + "/help/abc delay 2"; spaces are kept as they are.
    d.manualUrl = d.url + "/help/" + lowerCase(d.name);
    // e.g. vendor "acme", product "Delay" and major 3 give "com.acme.Delay.3"; only the major
    // number goes in, so minor releases keep the same identifier.
    d.pluginId = "com." + d.vendor + "." + version.productName() + "." + major;
    d.providerId = "com." + d.vendor + ".preset-discovery." + version.productName() + "." + major;
    d.providerName = d.name + " Preset Indexer";
    // With this flag the plug-in and the preset provider share one identifier.
    if (info.hasFlag(GenericPluginInfo::DiscoveryIdentifier))
        d.pluginId = d.providerId;

    d.features.push_back(
        info.type == PluginType::Instrument ? CLAP_PLUGIN_FEATURE_INSTRUMENT : CLAP_PLUGIN_FEATURE_AUDIO_EFFECT);
    if (const char* feature = typeFeature(info.type))
        d.features.push_back(feature);
    // CLAP reads the feature list up to a null entry, so this must stay last.
    d.features.push_back(nullptr);

    // Filled only after every string and the feature vector are final; a later assignment or
    // push_back could move a buffer and leave these pointers dangling.
    d.plugin.clap_version = CLAP_VERSION;
    d.plugin.id = d.pluginId.c_str();
    d.plugin.name = d.name.c_str();
    d.plugin.vendor = d.vendor.c_str();
    d.plugin.url = d.url.c_str();
    d.plugin.manual_url = d.manualUrl.c_str();
    d.plugin.support_url = d.supportUrl.c_str();
    d.plugin.version = d.version.c_str();
    d.plugin.description = nullptr;
    d.plugin.features = d.features.data();

    d.provider.clap_version = CLAP_VERSION;
    d.provider.id = d.providerId.c_str();
    d.provider.name = d.providerName.c_str();
    d.provider.vendor = d.vendor.c_str();
    return block;
}

std::unique_ptr<ClapDescriptor> ClapDescriptor::buildForProduct()
{
    GenericPluginInfo info;
    fillVerroProductInfo(info);
    // Reads its strings through the resource reader that ClapEntry::init installs before calling
    // this.
    info.version = std::make_unique<VersionInfo>(info.name);
    return build(info, *info.version);
}

} // namespace host
