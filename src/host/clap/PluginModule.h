#pragma once
// The library file this code was loaded from: found by clap_entry's init from the address of its own
// code, then the source of the version resource. Implemented per platform (windows/, posix/).

#include <string>

namespace host {

class PluginModule
{
public:
    // [main-thread] Finds the loaded library that holds this code and records its handle. The host's
    // `pluginPath` is not needed: hosts pass the file, its folder, a link, a relative path or "".
    // False only when the system cannot name the module of this code; the handle is then unchanged.
    static bool attach(const char* pluginPath);
    // [main-thread] Forgets the recorded module (last deinit).
    static void detach();
    // [any-thread] The recorded module: an HMODULE on Windows, the loader's handle on Linux; or null.
    static void* handle();

    // [main-thread] The full path of the recorded module's file (UTF-8), or empty when it is unknown.
    static std::string filePath();
    // The user manual installed beside the plug-in file `pluginFile`: "Verro Manual/index.html" in its
    // folder (the archives and the Windows installer), else, for a file in <prefix>/lib/clap, the
    // system-wide copy in <prefix>/share/doc/verro/manual (the Debian package). Empty when neither
    // exists. [any-thread]
    static std::string installedManual(const std::string& pluginFile);

    // [main-thread] One string of the library's version resource ("ProductVersion", "FileVersion",
    // ...), or empty when the module is unknown or the resource lacks it.
    static std::string versionString(const char* key);

    // Called on every thread-attach notification of the library (Windows) once installed; the
    // accelerated editor window installs one. [any-thread]
    using ThreadAttachHook = void (*)();
    static void setThreadAttachHook(ThreadAttachHook hook);
    static void threadAttached();
};

} // namespace host
