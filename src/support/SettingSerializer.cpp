#include "support/SettingSerializer.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace support {

bool SettingSerializer::boolValue(const std::string& name, bool value, bool def)
{
    return intValue(name, value ? 1 : 0, def ? 1 : 0) != 0;
}

namespace {

std::string formatDouble(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

} // namespace

double SettingSerializer::doubleValue(const std::string& name, double value, double def)
{
    const std::string defText = formatDouble(def);
    const std::string text = stringValue(name, formatDouble(value), defText);
    // "%.15g" loses bits: text equal to the default's text gives the default itself, so a loader
    // without a stored value returns exactly the default.
    if (isWriter())
        return value;
    if (text == defText)
        return def;
    // Locale-independent, so that a host's decimal comma does not change the stored form.
    double parsed = 0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, parsed);
    if (result.ec != std::errc() || result.ptr != end)
        return def;
    return parsed;
}

int32_t SettingSerializer::intValue(const std::string& name, int32_t value, int32_t def)
{
    const std::string text = stringValue(name, std::to_string(value), std::to_string(def));
    // As "%d" reads: leading blanks, a sign and digits; what follows is ignored.
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return def;
    return int32_t(parsed);
}

std::string SettingSerializer::productKey(const std::string& product, int majorVersion)
{
    return "Software\\Drovanell\\" + product + "\\" + std::to_string(majorVersion) + ".0";
}

std::string SettingSerializer::vendorKey()
{
    return "Software\\Drovanell";
}

} // namespace support
