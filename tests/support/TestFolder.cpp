/*
 * Gives each test its own folder under the system temporary folder and removes it afterwards. The
 * name joins the tag, the process id and a process-wide atomic counter. So folders made by other
 * processes, or made earlier in this one, do not collide. The path is kept as UTF-8 with a
 * trailing separator, which writeFile relies on when it appends a name.
 */
#include "TestFolder.h"

#include "support/Paths.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>

#include "support/windows/WindowsText.h"
#else
#include <sys/time.h>
#include <unistd.h>
#endif

using namespace support;

namespace fs = std::filesystem;

TestFolder::TestFolder(const std::string& tag)
{
    static std::atomic<int> counter { 0 };
#ifdef _WIN32
    const unsigned long pid = GetCurrentProcessId();
#else
    const unsigned long pid = (unsigned long)getpid();
#endif
    fs::path p
        = fs::temp_directory_path() / ("verro-" + tag + "-" + std::to_string(pid) + "-" + std::to_string(counter++));
    // Removes whatever an earlier process with the same id left at this name before creating the
    // folder.
    fs::remove_all(p);
    fs::create_directories(p);
    // Joining with an empty name adds the trailing separator.
    path_ = joinPath(reinterpret_cast<const char*>(p.u8string().c_str()), "");
}

TestFolder::~TestFolder()
{
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    fs::remove_all(fs::u8path(path_), ec);
}

std::string TestFolder::writeFile(const std::string& name, const std::string& content) const
{
    std::string file = path_ + name;
    auto stream = openFileStream(file, std::ios::out | std::ios::binary | std::ios::trunc);
    *stream << content;
    return file;
}

bool setModificationTime(const std::string& path, long long seconds)
{
#ifdef _WIN32
    HANDLE h = CreateFileW(toWide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // Multiplying by 10000000 turns seconds into the 100-nanosecond ticks that FILETIME counts.
    // The result is then split into its low and high 32 bits.
    const long long ticks = (seconds + 11644473600LL) * 10000000LL;
    FILETIME ft { DWORD(ticks & 0xFFFFFFFF), DWORD(ticks >> 32) };
    bool ok = SetFileTime(h, nullptr, nullptr, &ft) != FALSE;
    CloseHandle(h);
    return ok;
#else
    // The access and modification times are both set to the given seconds.
    timeval times[2] = { { time_t(seconds), 0 }, { time_t(seconds), 0 } };
    return utimes(path.c_str(), times) == 0;
#endif
}
