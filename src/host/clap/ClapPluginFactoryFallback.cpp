// Stand-in used while the plug-in adapter is not part of the build: the factory creates nothing.
#include "host/clap/ClapPluginFactory.h"

const clap_plugin* createClapPlugin(const clap_host*)
{
    return nullptr;
}
