#include "product/VersionInfo.h"

#include <charconv>
#include <cstdio>

namespace product {

std::atomic<VersionInfo::ResourceStringReader> VersionInfo::resourceReader_ { nullptr };

namespace {

// The decimal number at the start of `text` (an optional sign, then digits); 0 when there is none
// or it does not fit.
int32_t leadingNumber(std::string_view text)
{
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

bool startsWithNumber(std::string_view text)
{
    int32_t value = 0;
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

} // namespace

void VersionInfo::setResourceStringReader(ResourceStringReader reader)
{
    resourceReader_.store(reader);
}

std::string VersionInfo::readProductVersion()
{
    ResourceStringReader reader = resourceReader_.load();
    return reader != nullptr ? reader("ProductVersion") : std::string();
}

VersionInfo::VersionInfo(const std::string& productName)
    : VersionInfo(productName, readProductVersion())
{
}

VersionInfo::VersionInfo(const std::string& productName, std::string_view productVersion)
    : displayName_(std::string(kVendor) + " " + productName)
    , productName_(productName)
{
    parse(productVersion);
}

VersionInfo::~VersionInfo() = default;

// "1.20" is major 1, minor 2 (the one digit after the dot), patch 0 (the number from the second
// character after the dot on); "2.05 beta 3" is 2.0.5, beta 3. The numbers count only when the major
// version is positive and the minor a digit; otherwise 1.0.0 stays.
void VersionInfo::parse(std::string_view text)
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || text.size() - dot - 1 < 2) {
        major = leadingNumber(text);
    } else {
        major = leadingNumber(text.substr(0, dot));
        const char minorDigit = text[dot + 1];
        minor = (minorDigit >= '0' && minorDigit <= '9') ? minorDigit - '0' : -1;
        const std::string_view rest = text.substr(dot + 2);
        patch = startsWithNumber(rest) ? leadingNumber(rest) : 0;
    }

    int32_t beta = 0;
    constexpr std::string_view betaTag = "beta ";
    if (const std::size_t at = text.find(betaTag); at != std::string_view::npos)
        beta = leadingNumber(text.substr(at + betaTag.size(), 2));
    const bool press = text.find("press") != std::string_view::npos;

    if (major > 0 && minor >= 0) {
        major_ = major;
        minor_ = minor;
        patch_ = patch;
        beta_ = beta;
        pressPreview_ = press ? 1 : 0;
    }
}

std::string VersionInfo::versionText() const
{
    std::string text = std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(patch_);
    if (beta_ > 0)
        text += " beta " + std::to_string(beta_);
    if (pressPreview_ != 0)
        text += " (press preview)";
    return text;
}

std::string VersionInfo::numberedNameSuffix() const
{
    if (major_ <= lowestUnnumberedMajor_)
        return std::string();
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), " %d", int(major_));
    return suffix;
}

} // namespace product
