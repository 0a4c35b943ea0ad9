#pragma once
// Shortens the value text of a list parameter to fit a small label: first the usual abbreviations of
// filter and effect words, then words before numbers to their capital ("Band 12" -> "B12"), then
// spaces, and at last vowels, until the text fits.
//
// [any-thread] Pure; allocates.

#include <string>

namespace params {

std::string shortenListText(std::string text, int maxLength);

} // namespace params
