/*
 * Converts between UTF-8 and the UTF-16 wide strings of Win32 calls, and picks a narrow space by
 * system version. Each direction sizes the output with a first system call and fills it with a
 * second, returning empty on any failure.
 */
#include "support/windows/WindowsText.h"

#include "support/TextConversion.h"

#include <windows.h>

#include <cstring>

namespace support {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

std::wstring toWide(const std::string& text)
{
    // The length runs only up to the first NUL, so text after an embedded NUL is dropped.
    const int n = int(std::strlen(text.c_str()));
    if (n == 0)
        return {};
    // MB_ERR_INVALID_CHARS makes broken UTF-8 fail the call instead of being replaced.
    int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), n, nullptr, 0);
    if (count <= 0)
        return {};
    std::wstring out(std::size_t(count), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), n, out.data(), count) != count)
        return {};
    return out;
}

std::string fromWide(std::wstring_view text)
{
    const int n = int(text.size());
    if (n == 0)
        return {};
    int count = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), n, nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        return {};
    std::string out(std::size_t(count), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), n, out.data(), count, nullptr, nullptr)
        != count)
        return {};
    return out;
}

std::u16string toUtf16(const std::string& text)
{
    std::wstring wide = toWide(text);
    // The static_assert above is what lets the wide buffer be read as char16_t.
    return std::u16string(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
}

std::string toUtf8(const std::u16string& text)
{
    // Passing c_str() means fromWide sees the text only up to its first NUL.
    return fromWide(reinterpret_cast<const wchar_t*>(text.c_str()));
}

const std::string& narrowSpace()
{
    static const std::string space = [] {
        // Vista (6.0) and later have fonts with the hair space.
        OSVERSIONINFOEXW info {};
        info.dwOSVersionInfoSize = sizeof(info);
        info.dwMajorVersion = 6;
        DWORDLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
        // Only the major version is compared, so 6.0 and every later version pass.
        bool vista = VerifyVersionInfoW(&info, VER_MAJORVERSION, mask) != FALSE;
        return vista ? std::string("\xE2\x80\x8A") : std::string(" ");
    }();
    return space;
}

} // namespace support
