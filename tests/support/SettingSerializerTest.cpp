/*
 * Checks SettingSerializer's conversions of numbers and flags to and from strings, and its key
 * names. Through the platform store it also checks that written values read back with their type.
 * StringStore keeps values in a map, so the base conversions can be watched in both modes. The
 * SystemStore fixture gives each test its own key: on Windows one named with the process id and
 * removed in TearDown, elsewhere one under a TestFolder set as XDG_CONFIG_HOME.
 */
#include "TestFolder.h"

#include "support/Paths.h"
#include "support/SettingSerializer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#ifdef _WIN32
#include <windows.h>

#include "support/windows/WindowsText.h"
#else
#include "support/posix/FileSettingStore.h"

#include <unistd.h>
#endif

using namespace support;

namespace {

// A serializer that keeps strings in a map, to exercise the base conversions.
struct StringStore : SettingSerializer
{
    bool writer = false;
    std::map<std::string, std::string> values;
    bool isWriter() override { return writer; }
    void binaryValue(const std::string&, std::vector<uint8_t>&) override { }
    // In writer mode the value is stored and returned. In reader mode the stored string is
    // returned, or the default when the name is absent.
    std::string stringValue(const std::string& name, const std::string& value, const std::string& def) override
    {
        if (writer)
            return values[name] = value;
        auto it = values.find(name);
        return it == values.end() ? def : it->second;
    }
};

TEST(SettingSerializer, BaseConversionsThroughStrings)
{
    StringStore s;
    s.writer = true;
    EXPECT_EQ(s.doubleValue("d", 0.1, 5), 0.1);
    // The written text is "0.1", and the reader below turns it back into exactly 0.1.
    EXPECT_EQ(s.values["d"], "0.1");
    EXPECT_EQ(s.intValue("i", -7, 0), -7);
    EXPECT_TRUE(s.boolValue("b", true, false));
    EXPECT_EQ(s.values["b"], "1");

    s.writer = false;
    EXPECT_EQ(s.doubleValue("d", 99, 5), 0.1);
    EXPECT_EQ(s.intValue("i", 99, 0), -7);
    EXPECT_TRUE(s.boolValue("b", false, false));
    EXPECT_EQ(s.doubleValue("missing", 99, 0.30000000000000004), 0.30000000000000004); // default exactly

    s.values["trailing"] = "1.5x";
    // A double with trailing text is refused and gives the default. intValue below accepts leading
    // space and stops at trailing text, but a word or a number beyond int range gives the default.
    EXPECT_EQ(s.doubleValue("trailing", 0, 2.5), 2.5);
    s.values["word"] = "abc";
    EXPECT_EQ(s.intValue("word", 0, 4), 4);
    s.values["huge"] = "99999999999";
    EXPECT_EQ(s.intValue("huge", 0, 4), 4);
    s.values["spaced"] = " 12 apples"; // read as "%d" reads it
    EXPECT_EQ(s.intValue("spaced", 0, 4), 12);
}

TEST(SettingSerializer, KeyPaths)
{
    // The product key adds the name and the version, written as "1.0", below the vendor key.
    EXPECT_EQ(SettingSerializer::productKey("Verro", 1), "Software\\Drovanell\\Verro\\1.0");
    EXPECT_EQ(SettingSerializer::vendorKey(), "Software\\Drovanell");
}

// The system store: the registry under Wine, the per-user files on Linux.
class SystemStore : public testing::Test
{
protected:
    void SetUp() override
    {
#ifdef _WIN32
        // Naming the key with the process id gives each process its own registry key.
        key_ = SettingSerializer::productKey("VerroSupportTest" + std::to_string(GetCurrentProcessId()), 1);
#else
        key_ = SettingSerializer::productKey("VerroSupportTest", 1);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig_ = old != nullptr ? old : "";
        hadConfig_ = old != nullptr;
        // The store's files go under this folder for the test. The old value, or its absence, is
        // kept so TearDown can restore it.
        setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
#endif
    }
    void TearDown() override
    {
#ifdef _WIN32
        // The product key "Software\Drovanell\VerroSupportTest<pid>" with everything below it.
        std::string product = key_.substr(0, key_.rfind('\\'));
        // Dropping the version component gives the product key, whose whole tree is deleted.
        RegDeleteTreeW(HKEY_CURRENT_USER, toWide(product).c_str());
#else
        if (hadConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
#endif
    }

    std::string key_;
#ifndef _WIN32
    // As a member, the folder exists before SetUp and is removed only after TearDown has restored
    // the variable.
    TestFolder folder_ { "settings" };
    std::string oldConfig_;
    bool hadConfig_ = false;
#endif
};

TEST_F(SystemStore, WriterThenReaderRoundTripsEveryType)
{
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x99\xAB \xF0\x9F\x8E\xB5 a=b\\c\nline";
    // The text and the blob hold '=', '\\', newline, zero and high bytes, and the name "Na=me"
    // holds '='. Each must come back unchanged.
    const std::vector<uint8_t> blob = { 0, 1, 0xFE, 0xFF, '\n', '=' };
    {
        // The writer lives only inside these braces, so the reader below opens the key after the
        // writer is gone.
        auto w = SettingSerializer::createWriter(key_);
        EXPECT_TRUE(w->isWriter());
        EXPECT_EQ(w->intValue("Size", -150, 100), -150);
        EXPECT_TRUE(w->boolValue("Flag", true, false));
        EXPECT_EQ(w->doubleValue("Ratio", 0.125, 1.0), 0.125);
        EXPECT_EQ(w->stringValue("Name", text, ""), text);
        std::vector<uint8_t> b = blob;
        w->binaryValue("Blob", b);
        EXPECT_EQ(w->stringValue("Na=me", "eq", ""), "eq");
    }
    auto r = SettingSerializer::createReader(key_);
    EXPECT_FALSE(r->isWriter());
    EXPECT_EQ(r->intValue("Size", 0, 100), -150);
    EXPECT_TRUE(r->boolValue("Flag", false, false));
    EXPECT_EQ(r->doubleValue("Ratio", 0, 1.0), 0.125);
    EXPECT_EQ(r->stringValue("Name", "", "def"), text);
    EXPECT_EQ(r->stringValue("Na=me", "", "def"), "eq");
    // The vector starts non-empty, so the check shows that binaryValue replaces its content rather
    // than appending to it.
    std::vector<uint8_t> b = { 9 };
    r->binaryValue("Blob", b);
    EXPECT_EQ(b, blob);
}

TEST_F(SystemStore, MissingOrMistypedValuesGiveTheDefault)
{
    {
        auto r = SettingSerializer::createReader(key_); // the key does not exist yet
        // With no key yet, every read gives its default, and binaryValue leaves the vector empty.
        EXPECT_EQ(r->intValue("GraphicsAcceleration", 5, -1), -1);
        EXPECT_EQ(r->stringValue("Name", "v", "def"), "def");
        std::vector<uint8_t> b = { 1, 2 };
        r->binaryValue("Blob", b);
        EXPECT_TRUE(b.empty());
    }
    {
        auto w = SettingSerializer::createWriter(key_);
        w->stringValue("Text", "12", "");
        w->intValue("Number", 7, 0);
    }
    auto r = SettingSerializer::createReader(key_);
    EXPECT_EQ(r->intValue("Text", 0, -1), -1); // a string is no integer
    EXPECT_EQ(r->stringValue("Number", "", "def"), "def"); // an integer is no string
    // Reading an integer value as a double also gives the default.
    EXPECT_EQ(r->doubleValue("Number", 0, 2.5), 2.5);
    std::vector<uint8_t> b;
    r->binaryValue("Text", b);
    EXPECT_TRUE(b.empty());
}

TEST_F(SystemStore, LaterWriteReplacesAndKeepsOtherValues)
{
    // Each writer is a temporary that ends with its statement, so every write goes through a
    // separate writer. A changes type from integer to string, while B keeps its value.
    SettingSerializer::createWriter(key_)->intValue("A", 1, 0);
    SettingSerializer::createWriter(key_)->intValue("B", 2, 0);
    SettingSerializer::createWriter(key_)->stringValue("A", "now text", "");
    auto r = SettingSerializer::createReader(key_);
    EXPECT_EQ(r->stringValue("A", "", ""), "now text");
    EXPECT_EQ(r->intValue("B", 0, 0), 2);
}

#ifndef _WIN32
TEST_F(SystemStore, FileLivesUnderTheConfigFolderWithTheKeyPath)
{
    SettingSerializer::createWriter(SettingSerializer::vendorKey())->intValue("RetinaEnabled", 1, -1);
    EXPECT_TRUE(fileExists(folder_.path() + "Drovanell/settings.conf"));
    SettingSerializer::createWriter(key_)->intValue("X", 1, 0);
    EXPECT_TRUE(fileExists(folder_.path() + "Drovanell/VerroSupportTest/1.0/settings.conf"));
    EXPECT_EQ(
        settingsFilePath("Software\\..\\x", SettingSerializer::CurrentUser), folder_.path() + "_/x/settings.conf");
}

TEST_F(SystemStore, UnwritableFolderDropsTheValueSilently)
{
    // A file with the vendor folder's name keeps that folder from being created.
    std::string blocker = folder_.writeFile("Drovanell"); // a file where the folder should be
    auto w = SettingSerializer::createWriter(key_);
    // The write still returns its value, yet nothing is stored, so the reader gets the default.
    EXPECT_EQ(w->intValue("X", 3, 0), 3);
    EXPECT_EQ(SettingSerializer::createReader(key_)->intValue("X", 0, -1), -1);
}
#endif

} // namespace
