#pragma once
// The product's version, parsed from the "ProductVersion" string of the library's version resource,
// and the names and texts derived from it.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace product {

class VersionInfo
{
public:
    // The maker's name as the host and the registry see it.
    static constexpr char kVendor[] = "Drovanell";

    // Reads one string of the library's version resource ("ProductVersion", ...); empty when absent.
    using ResourceStringReader = std::string (*)(const char* key);

    // [main-thread] Installed by the host interface once it knows its own module (clap_entry init).
    // Until then the resource reads as empty and every instance keeps the initial version 1.0.0.
    static void setResourceStringReader(ResourceStringReader reader);
    // [any-thread] The "ProductVersion" string of the version resource, or empty.
    static std::string readProductVersion();

    // [main-thread] Parses the library's own version resource.
    explicit VersionInfo(const std::string& productName);
    // [any-thread] Parses the given "ProductVersion" text instead of the resource.
    VersionInfo(const std::string& productName, std::string_view productVersion);
    virtual ~VersionInfo();

    // "Drovanell Verro".
    const std::string& displayName() const { return displayName_; }
    const std::string& productName() const { return productName_; }
    // The major version up to which the product name carries no number.
    int32_t lowestUnnumberedMajor() const { return lowestUnnumberedMajor_; }

    int32_t beta() const { return beta_; }
    int32_t major() const { return major_; }
    int32_t minor() const { return minor_; }
    bool pressPreview() const { return pressPreview_ != 0; }
    int32_t patch() const { return patch_; }

    // "major.minor.patch", then " beta N" for betas and " (press preview)" for press previews.
    std::string versionText() const;
    // " N" for a major version N above the lowest unnumbered one, else empty: "Verro 2".
    std::string numberedNameSuffix() const;

private:
    void parse(std::string_view text);

    std::string displayName_;
    std::string productName_;
    int32_t lowestUnnumberedMajor_ = 1;
    int32_t beta_ = 0;
    int32_t major_ = 1;
    int32_t minor_ = 0;
    int32_t pressPreview_ = 0;
    int32_t patch_ = 0;

    static std::atomic<ResourceStringReader> resourceReader_;
};

} // namespace product
