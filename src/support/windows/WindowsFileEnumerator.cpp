/*
 * Lists the entries matching a wildcard pattern one at a time, keeping either folders or
 * non-folders according to the mode. It reports each entry's name and its last-write time in Unix
 * seconds. The search handle opens on the first next() call and closes in the destructor.
 */
#include "support/windows/WindowsFileEnumerator.h"

#include "support/windows/WindowsText.h"

namespace support {

namespace {

// FILETIME counts 100 ns steps since 1601-01-01; Unix time starts 11,644,473,600 s later.
constexpr int64_t kFileTimeTicksPerSecond = 10000000;
constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;

} // namespace

std::unique_ptr<FileEnumerator> FileEnumerator::create(const std::string& pattern, Mode mode)
{
    return std::make_unique<WindowsFileEnumerator>(pattern, mode);
}

WindowsFileEnumerator::WindowsFileEnumerator(const std::string& pattern, Mode mode)
    : pattern_(pattern)
    , mode_(mode)
{
}

WindowsFileEnumerator::~WindowsFileEnumerator()
{
    if (search_ != INVALID_HANDLE_VALUE)
        FindClose(search_);
}

bool WindowsFileEnumerator::next()
{
    if (finished_)
        return false;
    WIN32_FIND_DATAW data;
    bool found;
    // The first call opens the search. A failed open leaves the handle invalid, and the code below
    // then ends the listing.
    if (search_ == INVALID_HANDLE_VALUE) {
        search_ = FindFirstFileW(toWide(pattern_).c_str(), &data);
        found = search_ != INVALID_HANDLE_VALUE;
    } else {
        found = FindNextFileW(search_, &data) != FALSE;
    }
    const bool wantFolders = mode_ == Folders;
    while (found && ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != wantFolders)
        found = FindNextFileW(search_, &data) != FALSE;
    if (!found) {
        finished_ = true;
        return false;
    }
    name_ = fromWide(data.cFileName);
    const int64_t ticks = (int64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // Whole seconds come from integer division, then shift to the Unix epoch: 116444736000000000
    // ticks gives 0.
    modificationTime_ = ticks / kFileTimeTicksPerSecond - kSecondsFrom1601To1970;
    return true;
}

} // namespace support
