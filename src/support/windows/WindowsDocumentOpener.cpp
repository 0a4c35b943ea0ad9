/*
 * Opens a file or address with the shell's "open" verb after converting the UTF-8 target to
 * UTF-16.
 */
#include "support/DocumentOpener.h"

#include "support/TextConversion.h"

#include <windows.h>

#include <shellapi.h>

namespace support {

bool openDocument(const std::string& target)
{
    if (target.empty())
        return false;
    // toUtf16 returns an empty string for invalid UTF-8, and that empty string is still passed to
    // ShellExecuteW.
    const std::u16string wide = toUtf16(target);
    const HINSTANCE result = ShellExecuteW(
        nullptr, L"open", reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success with a value greater than 32.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace support
