/*
 * Implements the string path helpers and recursive folder creation on top of the platform's
 * `folderExists` and `createFolder`. The string helpers look only at the last `kPathSeparator`
 * and, for names, the last "." after it.
 */
#include "support/Paths.h"

namespace support {

namespace {

// The text after the last separator, or the whole path when it has none.
std::string lastPart(const std::string& path)
{
    std::size_t sep = path.rfind(kPathSeparator);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

} // namespace

std::string folderOf(const std::string& path)
{
    std::size_t sep = path.rfind(kPathSeparator);
    // The separator stays on the result, so "a/b.txt" gives "a/" and "b.txt" gives "".
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string fileNameOf(const std::string& path)
{
    std::string name = lastPart(path);
    // The dot is searched only in the last part, so "dir.x/file" has no extension, and
    // "x/song.tar.gz" gives the name "song.tar" and the extension ".gz".
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string extensionOf(const std::string& path)
{
    std::string name = lastPart(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    // An empty folder yields just `name`, and a folder already ending in a separator gets no
    // second one.
    if (folder.empty() || folder.back() == kPathSeparator)
        return folder + name;
    return folder + kPathSeparator + name;
}

bool ensureFolder(const std::string& path)
{
    if (folderExists(path))
        return true;
    std::string p = path;
    // A trailing separator is dropped first so that the search below finds the parent's separator
    // instead of the last character.
    if (!p.empty() && p.back() == kPathSeparator)
        p.pop_back();
    std::size_t sep = p.rfind(kPathSeparator);
    // A single component without any separator that does not exist cannot be created here and
    // fails.
    if (sep == std::string::npos)
        return false;
    std::string parent = p.substr(0, sep);
    // An empty parent is the root of an absolute POSIX path, a drive ("C:") the root of a Windows
    // path: both always exist.
    const bool root = parent.empty() || (parent.size() == 2 && parent[1] == ':');
    // Parents are created from the root downward by recursion before the folder itself.
    if (!root && !ensureFolder(parent))
        return false;
    return createFolder(p);
}

} // namespace support
