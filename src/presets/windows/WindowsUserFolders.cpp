/*
 * Finds the user's documents and application-data folders as UTF-8 paths by asking the shell for
 * each special folder, with a fallback when it fails: documents fall back to a fixed path,
 * application data to the Program Files directory read from the registry or, failing that, a fixed
 * default.
 */
#include "presets/UserFolders.h"

#include "support/TextConversion.h"

#include <windows.h>

#include <shlobj.h>

using support::toUtf8;

namespace presets {

namespace {

std::string specialFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return {};
    return toUtf8(std::u16string(reinterpret_cast<const char16_t*>(path)));
}

std::string programFilesFolder()
{
    wchar_t value[MAX_PATH] = {};
    // RegGetValueW takes the buffer size in bytes, so sizeof gives room for MAX_PATH wide
    // characters.
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir",
            RRF_RT_REG_SZ, nullptr, value, &size)
        == ERROR_SUCCESS)
        return toUtf8(std::u16string(reinterpret_cast<const char16_t*>(value)));
    return "C:\\Program Files";
}

} // namespace

namespace UserFolders {

std::string documentsFolder()
{
    const std::string folder = specialFolder(CSIDL_PERSONAL);
    return folder.empty() ? "C:\\My Documents" : folder;
}

std::string applicationDataFolder()
{
    const std::string folder = specialFolder(CSIDL_APPDATA);
    return folder.empty() ? programFilesFolder() : folder;
}

} // namespace UserFolders

} // namespace presets
