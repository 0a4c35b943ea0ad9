// Version parsing and the descriptor block built from a product record and its version.
#include "product/VersionInfo.h"
#include "host/clap/ClapDescriptor.h"
#include "params/VeroInit.h"
#include "product/GenericPluginInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;
using namespace params;
using namespace product;

namespace {

// Expected outcome of parsing one version text: the four numbers, the press-preview flag, and the
// normalised text that versionText should return.
struct VersionCase
{
    const char* text;
    int major, minor, patch, beta;
    bool press;
    const char* versionText;
};

// The digits after the dot split into a one-digit minor and the rest as patch, so "3.417" gives 4
// and 17 and "2.05" gives 0 and 5. A beta number keeps at most two digits ("beta 123" gives 12),
// and "press" sets the preview flag. A zero or negative major, a non-digit right after the dot, an
// overflowing major, or text that does not start with a number each leave the default 1.0.0.
const VersionCase kCases[] = {
    { "1.20", 1, 2, 0, 0, false, "1.2.0" },
    { "2.05", 2, 0, 5, 0, false, "2.0.5" },
    { "1.21 beta 7", 1, 2, 1, 7, false, "1.2.1 beta 7" },
    { "1.20 beta 123", 1, 2, 0, 12, false, "1.2.0 beta 12" },
    { "1.20 press", 1, 2, 0, 0, true, "1.2.0 (press preview)" },
    { "3.417", 3, 4, 17, 0, false, "3.4.17" },
    { "1.3x", 1, 3, 0, 0, false, "1.3.0" },
    { "4", 4, 0, 0, 0, false, "4.0.0" },
    { "5.1", 5, 0, 0, 0, false, "5.0.0" }, // one character after the dot: the whole text is the major
    // Rejected parses keep 1.0.0.
    { "", 1, 0, 0, 0, false, "1.0.0" },
    { "0.50", 1, 0, 0, 0, false, "1.0.0" },
    { "-3.20", 1, 0, 0, 0, false, "1.0.0" },
    { "1.x0", 1, 0, 0, 0, false, "1.0.0" },
    { "garbage", 1, 0, 0, 0, false, "1.0.0" },
    { "99999999999.20", 1, 0, 0, 0, false, "1.0.0" },
    { "garbage beta 4 press", 1, 0, 0, 0, false, "1.0.0" },
};

TEST(VersionInfo, ParsesProductVersionStrings)
{
    for (const VersionCase& c : kCases) {
        // One loop checks every case, so the trace names the input text in each failure message.
        SCOPED_TRACE(c.text);
        VersionInfo version("Verro", c.text);
        EXPECT_EQ(version.major(), c.major);
        EXPECT_EQ(version.minor(), c.minor);
        EXPECT_EQ(version.patch(), c.patch);
        EXPECT_EQ(version.beta(), c.beta);
        EXPECT_EQ(version.pressPreview(), c.press);
        EXPECT_EQ(version.versionText(), c.versionText);
    }
}

TEST(VersionInfo, NamesAndNumberedSuffix)
{
    VersionInfo first("Verro", "1.20");
    EXPECT_EQ(first.displayName(), "Drovanell Verro");
    EXPECT_EQ(first.productName(), "Verro");
    // With 1 as the lowest unnumbered major, version 1 gets no suffix, while majors 2 and 12 get a
    // space and their number.
    EXPECT_EQ(first.lowestUnnumberedMajor(), 1);
    EXPECT_EQ(first.numberedNameSuffix(), "");
    EXPECT_EQ(VersionInfo("Verro", "2.05").numberedNameSuffix(), " 2");
    EXPECT_EQ(VersionInfo("Verro", "12.00").numberedNameSuffix(), " 12");
}

TEST(VersionInfo, WithoutResourceReaderKeepsInitialVersion)
{
    // The reader is shared static state. It is cleared first so that a reader set elsewhere cannot
    // answer, and cleared again at the end so later tests do not inherit the one set here.
    VersionInfo::setResourceStringReader(nullptr);
    VersionInfo version("Verro");
    EXPECT_EQ(version.versionText(), "1.0.0");

    // Only the "ProductVersion" key gets an answer. "3.14" then parses as major 3, minor 1, patch
    // 4 by the rules of the table above.
    VersionInfo::setResourceStringReader(
        [](const char* key) { return std::string(key) == "ProductVersion" ? std::string("3.14") : std::string(); });
    EXPECT_EQ(VersionInfo("Verro").versionText(), "3.1.4");
    VersionInfo::setResourceStringReader(nullptr);
}

// Copies the descriptor's null-terminated feature array into strings, so whole lists can be
// compared with EXPECT_EQ.
std::vector<std::string> features(const ClapDescriptor& d)
{
    std::vector<std::string> result;
    for (const char* const* f = d.plugin.features; *f != nullptr; ++f)
        result.emplace_back(*f);
    return result;
}

GenericPluginInfo productInfo()
{
    GenericPluginInfo info;
    // Constructing VeroInit with info fills info with the product's record; the VeroInit object is
    // not used again.
    VeroInit fill(info);
    return info;
}

TEST(ClapDescriptor, ProductDescriptorOfFirstMajorVersion)
{
    const GenericPluginInfo info = productInfo();
    EXPECT_EQ(info.type, PluginType::Reverb);
    EXPECT_EQ(info.flags, 0x1912u);
    EXPECT_EQ(info.code, "QWvo");

    // The same record and version feed both the plug-in descriptor and the preset-discovery
    // provider descriptor checked below.
    auto d = ClapDescriptor::build(info, VersionInfo(info.name, "1.20"));
    EXPECT_STREQ(d->plugin.id, "com.Drovanell.preset-discovery.Verro.1");
    EXPECT_STREQ(d->plugin.name, "Verro");
    EXPECT_STREQ(d->plugin.vendor, "Drovanell");
    EXPECT_STREQ(d->plugin.version, "1.2.0");
    // The support and manual addresses are derived from the main url, so only their suffixes are
    // pinned here.
    EXPECT_EQ(std::string(d->plugin.support_url), std::string(d->plugin.url) + "/support/");
    EXPECT_EQ(std::string(d->plugin.manual_url), std::string(d->plugin.url) + "/help/verro");
    EXPECT_EQ(d->plugin.description, nullptr);
    EXPECT_EQ(features(*d), (std::vector<std::string> { "audio-effect", "reverb" }));
    EXPECT_EQ(d->plugin.clap_version.major, 1u);
    EXPECT_EQ(d->plugin.clap_version.minor, 2u);
    EXPECT_EQ(d->plugin.clap_version.revision, 5u);

    // Here the plug-in id has the same preset-discovery form as the provider id. With flags 0, as
    // in the Other case below, the plug-in id loses that segment.
    EXPECT_STREQ(d->provider.id, "com.Drovanell.preset-discovery.Verro.1");
    EXPECT_STREQ(d->provider.name, "Verro Preset Indexer");
    EXPECT_STREQ(d->provider.vendor, "Drovanell");
}

TEST(ClapDescriptor, SecondMajorVersionNumbersNameAndIdentifiers)
{
    // Major 2 appends " 2" to the plug-in and provider names and replaces the trailing 1 of both
    // ids with 2. The manual path uses the numbered name, lower-cased, with its space kept.
    auto d = ClapDescriptor::build(productInfo(), VersionInfo("Verro", "2.05"));
    EXPECT_STREQ(d->plugin.name, "Verro 2");
    EXPECT_STREQ(d->plugin.version, "2.0.5");
    EXPECT_STREQ(d->plugin.id, "com.Drovanell.preset-discovery.Verro.2");
    EXPECT_STREQ(d->provider.id, "com.Drovanell.preset-discovery.Verro.2");
    EXPECT_STREQ(d->provider.name, "Verro 2 Preset Indexer");
    EXPECT_EQ(std::string(d->plugin.manual_url), std::string(d->plugin.url) + "/help/verro 2");
}

TEST(ClapDescriptor, TypeAndFlagsDecideFeaturesAndIdentifier)
{
    GenericPluginInfo info;
    info.name = "Other";
    info.type = PluginType::Instrument;
    info.flags = 0;
    auto instrument = ClapDescriptor::build(info, VersionInfo(info.name, "1.00"));
    // An instrument reports only its own feature, without the audio-effect entry that every effect
    // type gets.
    EXPECT_EQ(features(*instrument), (std::vector<std::string> { "instrument" }));
    EXPECT_STREQ(instrument->plugin.id, "com.Drovanell.Other.1");
    EXPECT_STREQ(instrument->provider.id, "com.Drovanell.preset-discovery.Other.1");

    const std::pair<PluginType, const char*> types[] = {
        { PluginType::Filter, "filter" },
        { PluginType::Delay, "delay" },
        { PluginType::Compressor, "compressor" },
        { PluginType::Equalizer, "equalizer" },
        { PluginType::Distortion, "distortion" },
        { PluginType::Analyzer, "analyzer" },
        { PluginType::Reverb, "reverb" },
    };
    // The same info is reused with only its type changed, so name and flags stay those set above.
    for (auto [type, feature] : types) {
        info.type = type;
        auto d = ClapDescriptor::build(info, VersionInfo(info.name, "1.00"));
        EXPECT_EQ(features(*d), (std::vector<std::string> { "audio-effect", feature }));
    }
}

} // namespace
