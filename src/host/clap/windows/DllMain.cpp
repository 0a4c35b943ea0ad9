// The library's process and thread entry routine.
#include "host/clap/PluginModule.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_THREAD_ATTACH)
        host::PluginModule::threadAttached();
    return TRUE;
}
