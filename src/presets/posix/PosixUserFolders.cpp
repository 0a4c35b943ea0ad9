/*
 * Finds the POSIX home, documents and data folders from the environment, falling back to the
 * password database and fixed paths.
 */
#include "presets/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace presets {

namespace {

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    // /tmp is used only when neither HOME nor the password entry gives a folder.
    return "/tmp";
}

std::string fromEnvironment(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    // Only absolute values are used, so an unset variable or a relative one such as "share" falls
    // back.
    return value != nullptr && value[0] == '/' ? std::string(value) : fallback;
}

} // namespace

namespace UserFolders {

std::string documentsFolder()
{
    return fromEnvironment("XDG_DOCUMENTS_DIR", homeFolder() + "/Documents");
}

std::string applicationDataFolder()
{
    return fromEnvironment("XDG_DATA_HOME", homeFolder() + "/.local/share");
}

} // namespace UserFolders

} // namespace presets
