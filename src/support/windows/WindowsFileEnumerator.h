/*
 * Declares the Win32 enumerator, whose state is the pattern, the mode, the open search handle and
 * the last entry found.
 */
#pragma once
// Directory listing with FindFirstFileW/FindNextFileW.

#include "support/FileEnumerator.h"

#include <windows.h>

namespace support {

class WindowsFileEnumerator : public FileEnumerator
{
public:
    WindowsFileEnumerator(const std::string& pattern, Mode mode);
    ~WindowsFileEnumerator() override;
    bool next() override;
    std::string currentName() override { return name_; }
    int64_t currentModificationTime() override { return modificationTime_; }

private:
    std::string pattern_;
    Mode mode_;
    HANDLE search_ = INVALID_HANDLE_VALUE;
    // Set once a search runs out, so later next() calls return false without calling the system.
    bool finished_ = false;
    std::string name_;
    int64_t modificationTime_ = 0;
};

} // namespace support
