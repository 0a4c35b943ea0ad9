/*
 * Lists a folder's entries lazily. The constructor splits the pattern into a folder prefix and a
 * last part. Each next call reads on from the directory stream, which is opened on first use,
 * until an entry matches the last part, can be stat'ed and is of the requested kind. Name and
 * modification time of that entry stay available until the next call.
 */
#include "support/posix/PosixFileEnumerator.h"

#include "support/Paths.h"

#include <fnmatch.h>
#include <sys/stat.h>

namespace support {

std::unique_ptr<FileEnumerator> FileEnumerator::create(const std::string& pattern, Mode mode)
{
    return std::make_unique<PosixFileEnumerator>(pattern, mode);
}

PosixFileEnumerator::PosixFileEnumerator(const std::string& pattern, Mode mode)
    : mode_(mode)
{
    folder_ = folderOf(pattern);
    // An empty glob_ accepts every name.
    glob_ = pattern.substr(folder_.size());
}

PosixFileEnumerator::~PosixFileEnumerator()
{
    if (dir_ != nullptr)
        closedir(dir_);
}

bool PosixFileEnumerator::next()
{
    if (finished_)
        return false;
    if (dir_ == nullptr) {
        // An empty folder means the pattern had no folder part, so the current directory is read.
        dir_ = opendir(folder_.empty() ? "." : folder_.c_str());
        if (dir_ == nullptr) {
            finished_ = true;
            return false;
        }
    }
    // Entries such as "." and ".." are not skipped here; only the pattern and the kind check
    // filter them.
    while (dirent* entry = readdir(dir_)) {
        if (!glob_.empty() && fnmatch(glob_.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        struct stat info
        {
        };
        if (stat((folder_ + entry->d_name).c_str(), &info) != 0)
            continue; // vanished, or a dangling link
        bool isFolder = S_ISDIR(info.st_mode);
        // Folders mode keeps only directories and any other mode only non-directories; stat
        // follows links, so a link counts as its target.
        if (isFolder != (mode_ == Folders))
            continue;
        name_ = entry->d_name;
        modificationTime_ = static_cast<int64_t>(info.st_mtim.tv_sec);
        return true;
    }
    // Once set, every later call returns false at once; the stream stays open until destruction.
    finished_ = true;
    return false;
}

} // namespace support
