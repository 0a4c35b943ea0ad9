// The one symbol the plug-in file exports.
#include "host/clap/ClapEntry.h"

#if defined(_WIN32)
#define VERRO_EXPORT __declspec(dllexport)
#else
#define VERRO_EXPORT __attribute__((visibility("default")))
#endif

extern "C" VERRO_EXPORT const clap_plugin_entry clap_entry = {
    CLAP_VERSION,
    host::ClapEntry::init,
    host::ClapEntry::deinit,
    host::ClapEntry::getFactory,
};
