#pragma once
// Directory listing with opendir/readdir. The pattern's last part is matched with fnmatch,
// ignoring case as Windows does.

#include "support/FileEnumerator.h"

#include <dirent.h>

namespace support {

class PosixFileEnumerator : public FileEnumerator
{
public:
    PosixFileEnumerator(const std::string& pattern, Mode mode);
    ~PosixFileEnumerator() override;
    bool next() override;
    std::string currentName() override { return name_; }
    int64_t currentModificationTime() override { return modificationTime_; }

private:
    std::string folder_;
    std::string glob_;
    Mode mode_;
    DIR* dir_ = nullptr;
    bool finished_ = false;
    std::string name_;
    int64_t modificationTime_ = 0;
};

} // namespace support
