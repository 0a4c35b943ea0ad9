/*
 * Replaces a file on POSIX by renaming a temporary sibling over the target; on failure the
 * temporary file is removed and the target is left untouched.
 */
#include "presets/FileReplace.h"

#include <cstdio>
#include <unistd.h>

namespace presets {

std::string temporaryPathFor(const std::string& target)
{
    return target + ".saving";
}

bool replaceFile(const std::string& temporary, const std::string& target)
{
    if (std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    // Removing the leftover stops a failed save from leaving a ".saving" file next to the target.
    unlink(temporary.c_str());
    return false;
}

} // namespace presets
