#pragma once
// The library's descriptor block: the plug-in descriptor and the preset provider descriptor that the
// factories hand out, with every string they point to. Built from the product record and the
// version resource by the first init of clap_entry and destroyed by the last deinit.

#include "host/clap/ClapAbi.h"

#include <memory>
#include <string>
#include <vector>

namespace product {
struct GenericPluginInfo;
class VersionInfo;
}

namespace host {

struct ClapDescriptor
{
    std::string pluginId;
    std::string name;
    std::string vendor;
    std::string url;
    std::string manualUrl;
    std::string supportUrl;
    std::string version;
    std::string providerId;
    std::string providerName;
    std::vector<const char*> features; // null-terminated

    clap_plugin_descriptor plugin {};
    clap_preset_discovery_provider_descriptor provider {};

    // [main-thread] The block for a product record and its version.
    static std::unique_ptr<ClapDescriptor> build(
        const product::GenericPluginInfo& info, const product::VersionInfo& version);
    // [main-thread] The block of this product, its version read from the library's version resource.
    static std::unique_ptr<ClapDescriptor> buildForProduct();

    ClapDescriptor() = default;
    ClapDescriptor(const ClapDescriptor&) = delete;
    ClapDescriptor& operator=(const ClapDescriptor&) = delete;
};

// [main-thread] Fills the product record of this library (VeroInit).
void fillVerroProductInfo(product::GenericPluginInfo& info);

} // namespace host
