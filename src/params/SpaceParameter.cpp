/*
 * Reads Space text, taking a bare number up to 20 as seconds; any other text goes to the general
 * float parsing.
 */
#include "params/SpaceParameter.h"

#include "params/ValueText.h"

#include <algorithm>

namespace params {

bool SpaceParameter::parse(std::string_view text, float& out) const
{
    constexpr double kLargestSeconds = 20.0; // bare numbers up to this are seconds
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    std::string_view trimmed(number);
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.remove_suffix(1);

    size_t pos = 0;
    double seconds = 0.0;
    // The number must fill the trimmed text, so "3 ms" falls through to the general parsing; "2,5"
    // becomes 2.5 and then 2500 ms.
    if (ValueText::readNumber(trimmed, pos, seconds) && pos == trimmed.size() && seconds <= kLargestSeconds)
        return limitParsed(fromDisplay(seconds * 1000.0), out);
    return FloatPluginParameter::parse(text, out);
}

} // namespace params
