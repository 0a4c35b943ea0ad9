#pragma once
// UTF-8 to and from the wide strings of Win32 calls.

#include <string>
#include <string_view>

namespace support {

std::wstring toWide(const std::string& text);
// Invalid input (a lone surrogate, a broken UTF-8 sequence) gives an empty string.
std::string fromWide(std::wstring_view text);

} // namespace support
