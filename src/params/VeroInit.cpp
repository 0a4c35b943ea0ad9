/*
 * Writes the product's type, flags, code and name into the plug-in record it is given.
 */
#include "params/VeroInit.h"

#include "product/GenericPluginInfo.h"

using product::GenericPluginInfo;
using product::PluginType;

namespace params {

VeroInit::VeroInit(GenericPluginInfo& info)
{
    info.type = PluginType::Reverb;
    info.flags = kProductFlags;
    info.code = "QWvo";
    info.name = "Verro";
}

} // namespace params
