#pragma once
// Text is UTF-8 inside the system and UTF-16 only at system calls. A conversion reads its input up
// to the first NUL and yields the empty string when the input is not valid.

#include <string>

namespace support {

std::u16string toUtf16(const std::string& text);
std::string toUtf8(const std::u16string& text);

// The separator between a number and its unit in value displays: U+200A (hair space) where the
// system's fonts have it, otherwise one ordinary space. Computed once.
const std::string& narrowSpace();

} // namespace support
