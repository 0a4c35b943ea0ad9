/*
 * Binds the factory functions to the product's VeroPlugin core and VeroProcessor, handing
 * ownership to the caller.
 */
#include "core/PluginFactory.h"

#include "core/VeroPlugin.h"
#include "core/VeroProcessor.h"

namespace core {

std::unique_ptr<GenericPlugin> createPluginCore()
{
    return std::make_unique<VeroPlugin>();
}

std::unique_ptr<GenericPluginProcessor> createPluginProcessor(int32_t speakerSet)
{
    return std::make_unique<VeroProcessor>(speakerSet);
}

} // namespace core
