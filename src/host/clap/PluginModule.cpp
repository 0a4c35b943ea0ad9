/*
 * Keeps one process-wide thread-attach hook and finds the installed user manual from the plug-in
 * file's path. The manual is looked for first in the file's own folder, then under a share/doc
 * tree of the installation prefix. Each lookup stands alone and shares no state.
 */
#include "host/clap/PluginModule.h"

#include "support/Paths.h"

#include <atomic>

using support::fileExists;
using support::folderOf;
using support::joinPath;
using support::kPathSeparator;

namespace host {

namespace {
// Atomic because the hook can be installed on the main thread while the loader calls
// threadAttached on any thread. Null means no hook.
std::atomic<PluginModule::ThreadAttachHook> gThreadAttachHook { nullptr };
}

void PluginModule::setThreadAttachHook(ThreadAttachHook hook)
{
    gThreadAttachHook.store(hook);
}

void PluginModule::threadAttached()
{
    // The pointer is loaded once, so the function called is the one that was tested, even if
    // another thread swaps the hook in between.
    if (ThreadAttachHook hook = gThreadAttachHook.load())
        hook();
}

std::string PluginModule::installedManual(const std::string& pluginFile)
{
    const std::string folder = folderOf(pluginFile);
    if (folder.empty())
        return {};
    std::string beside = joinPath(joinPath(folder, "Verro Manual"), "index.html");
    if (fileExists(beside))
        return beside;
    // <prefix>/lib/clap/Verro.clap: the package puts documentation in <prefix>/share/doc.
    std::string prefix = folder;
    // Trailing separators are trimmed so that "/usr/lib/clap/" matches the tail the same way as
    // "/usr/lib/clap".
    while (!prefix.empty() && prefix.back() == kPathSeparator)
        prefix.pop_back();
    const std::string tail = std::string(1, kPathSeparator) + "lib" + kPathSeparator + "clap";
    // The prefix must be longer than the tail. A folder that is exactly "/lib/clap" would leave an
    // empty prefix and is refused. Example: "/usr/lib/clap" minus "/lib/clap" leaves "/usr", and
    // the manual is then looked for under "/usr/share/doc/...".
    if (prefix.size() <= tail.size() || prefix.compare(prefix.size() - tail.size(), tail.size(), tail) != 0)
        return {};
    prefix.resize(prefix.size() - tail.size());
    std::string shared = prefix;
    for (const char* part : { "share", "doc", "verro", "manual", "index.html" })
        shared = joinPath(shared, part);
    return fileExists(shared) ? shared : std::string();
}

} // namespace host
