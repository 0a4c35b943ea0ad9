#pragma once
// UTF-8 to and from the wide strings of Win32 calls.

#include <string>

namespace support {

std::wstring toWide(const std::string& text);
std::string fromWide(const wchar_t* text);

} // namespace support
