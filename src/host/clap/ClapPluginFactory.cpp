/*
 * Hands the host a static factory record that reports one plug-in and returns ClapEntry's
 * descriptor for index 0. It creates an instance only after checking the host, the CLAP major
 * version and the identifier. Every lookup yields null while ClapEntry has no descriptor.
 */
#include "host/clap/ClapPluginFactory.h"

#include "host/clap/ClapDescriptor.h"
#include "host/clap/ClapEntry.h"

#include <cstring>

namespace host {

namespace {

uint32_t getPluginCount(const clap_plugin_factory*)
{
    return 1;
}

const clap_plugin_descriptor* getPluginDescriptor(const clap_plugin_factory*, uint32_t index)
{
    // Any index but 0 gets null, matching the count of one.
    return index == 0 ? clapPluginDescriptor() : nullptr;
}

// Identifiers are compared byte for byte: an identifier that differs only in case is another plug-in.
const clap_plugin* createPlugin(const clap_plugin_factory*, const clap_host* host, const char* pluginId)
{
    const ClapDescriptor* descriptor = ClapEntry::descriptor();
    if (descriptor == nullptr || host == nullptr || pluginId == nullptr || host->clap_version.major < 1
        || std::strcmp(pluginId, descriptor->pluginId.c_str()) != 0)
        return nullptr;
    return createClapPlugin(host);
}

const clap_plugin_factory gFactory = { getPluginCount, getPluginDescriptor, createPlugin };

} // namespace

const clap_plugin_factory* clapPluginFactory()
{
    return &gFactory;
}

const clap_plugin_descriptor* clapPluginDescriptor()
{
    const ClapDescriptor* descriptor = ClapEntry::descriptor();
    return descriptor != nullptr ? &descriptor->plugin : nullptr;
}

} // namespace host
