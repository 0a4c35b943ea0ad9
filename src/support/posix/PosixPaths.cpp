/*
 * Implements the path helpers with stat, mkdir and unlink; the existence checks reject empty paths
 * and follow symbolic links.
 */
#include "support/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace support {

bool folderExists(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool fileExists(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool createFolder(const std::string& path)
{
    // An already existing folder also counts as success. The mode 0777 is narrowed by the process
    // umask.
    return mkdir(path.c_str(), 0777) == 0 || folderExists(path);
}

bool deleteFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

std::unique_ptr<std::fstream> openFileStream(const std::string& path, std::ios::openmode mode)
{
    return std::make_unique<std::fstream>(path, mode);
}

} // namespace support
