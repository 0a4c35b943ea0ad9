#pragma once
// The built plug-in file under test and small helpers shared by the tests that load it.

#include "ClapLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace plugin_file {

// Absolute path of the built Verro.clap. The Windows tests run under Wine from their build folder and
// find the file by its path relative to it.
inline std::string path()
{
#if defined(_WIN32)
    const std::string relative = VERRO_PLUGIN_RELATIVE_PATH;
    std::wstring wide(relative.begin(), relative.end());
    wchar_t full[4096] = {};
    const DWORD length = GetFullPathNameW(wide.c_str(), 4096, full, nullptr);
    if (length == 0 || length >= 4096)
        return relative;
    const int size = WideCharToMultiByte(CP_UTF8, 0, full, int(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, full, int(length), utf8.data(), size, nullptr, nullptr);
    return utf8;
#else
    return VERRO_PLUGIN_PATH;
#endif
}

// The file loaded and its entry initialised; fails the calling test when that does not work.
inline std::unique_ptr<tinyhost::ClapLibrary> load()
{
    std::string error;
    auto library = tinyhost::ClapLibrary::load(path(), error);
    EXPECT_NE(library, nullptr) << error;
    return library;
}

} // namespace plugin_file
