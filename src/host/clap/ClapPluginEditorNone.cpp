// A platform without an editor window: "clap.gui" is not offered.

#include "host/clap/ClapPluginEditor.h"

using core::GenericPlugin;

namespace host {

const char* ClapPluginEditor::platformApi()
{
    return nullptr;
}

std::unique_ptr<ClapPluginEditor> ClapPluginEditor::create(GenericPlugin&, const clap_host_t*, const char*, bool)
{
    return nullptr;
}

} // namespace host
