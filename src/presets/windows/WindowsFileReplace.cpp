/*
 * Replaces a file on Windows by moving the temporary file over the target through the
 * wide-character API, after converting both paths with toUtf16.
 */
#include "presets/FileReplace.h"

#include "support/TextConversion.h"

#include <windows.h>

using support::toUtf16;

namespace presets {

std::string temporaryPathFor(const std::string& target)
{
    return target + ".saving";
}

bool replaceFile(const std::string& temporary, const std::string& target)
{
    const std::u16string from = toUtf16(temporary);
    const std::u16string to = toUtf16(target);
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite the target, and MOVEFILE_WRITE_THROUGH
    // makes the call return only after the move has been flushed to disk.
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(from.c_str()), reinterpret_cast<const wchar_t*>(to.c_str()),
            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // On failure the temporary file is deleted and the target is left as it was.
    DeleteFileW(reinterpret_cast<const wchar_t*>(from.c_str()));
    return false;
}

} // namespace presets
