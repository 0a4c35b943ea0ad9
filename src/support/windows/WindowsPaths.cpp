/*
 * Folder and file queries, creation, deletion and stream opening for UTF-8 paths, each converted
 * to a wide string first.
 */
#include "support/Paths.h"
#include "support/windows/WindowsText.h"

#include <windows.h>

#include <filesystem>

namespace support {

bool folderExists(const std::string& path)
{
    std::wstring w = toWide(path);
    // An empty result means an empty or invalid UTF-8 path, which is answered without asking the
    // system.
    if (w.empty())
        return false;
    DWORD attributes = GetFileAttributesW(w.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool fileExists(const std::string& path)
{
    std::wstring w = toWide(path);
    if (w.empty())
        return false;
    DWORD attributes = GetFileAttributesW(w.c_str());
    // A folder at the path does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool createFolder(const std::string& path)
{
    std::wstring w = toWide(path);
    // CreateDirectoryW makes only the last level and fails when that folder already exists.
    return !w.empty() && CreateDirectoryW(w.c_str(), nullptr) != FALSE;
}

bool deleteFile(const std::string& path)
{
    std::wstring w = toWide(path);
    return !w.empty() && DeleteFileW(w.c_str()) != FALSE;
}

std::unique_ptr<std::fstream> openFileStream(const std::string& path, std::ios::openmode mode)
{
    // The wide path goes to _wfopen, which opens without sharing restrictions.
    auto stream = std::make_unique<std::fstream>();
    std::wstring w = toWide(path);
    if (w.empty())
        stream->setstate(std::ios::failbit);
    else
        stream->open(std::filesystem::path(w), mode);
    return stream;
}

} // namespace support
