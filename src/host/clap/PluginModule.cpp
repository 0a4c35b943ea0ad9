#include "host/clap/PluginModule.h"

#include <atomic>

namespace {
std::atomic<PluginModule::ThreadAttachHook> gThreadAttachHook { nullptr };
}

void PluginModule::setThreadAttachHook(ThreadAttachHook hook)
{
    gThreadAttachHook.store(hook);
}

void PluginModule::threadAttached()
{
    if (ThreadAttachHook hook = gThreadAttachHook.load())
        hook();
}
