#pragma once
// The product's factory functions: the host adapter creates a core and processors through them.

#include <cstdint>
#include <memory>

namespace core {

class GenericPlugin;
class GenericPluginProcessor;

// [main-thread] A new core with the product's parameters, settings and default preset.
std::unique_ptr<GenericPlugin> createPluginCore();
// [main-thread] A new processor for the speaker set (0 mono, 1 stereo).
std::unique_ptr<GenericPluginProcessor> createPluginProcessor(int32_t speakerSet);

} // namespace core
