/*
 * Tests the plain-text section format from both ends. The reader tests feed text through
 * std::istringstream and check what comes out: keys and values, comments, section headers, quoting
 * and escapes, the numbered error codes, and how a reader hands the next section on. The writer
 * tests check how values are quoted and numbers are formatted in the exact text written. A round
 * trip at the end writes a set of awkward values and reads them back through one shared stream.
 */
#include "presets/TextSectionReader.h"
#include "presets/TextSectionWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

using namespace presets;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Collects pairs until nextKey returns an empty key. That happens at the next header, at end of
// input, or on an error, and sectionName and errorCode then tell which of these it was.
Entries readSection(TextSectionReader& r)
{
    Entries entries;
    for (std::string key = r.nextKey(); !key.empty(); key = r.nextKey())
        entries.emplace_back(key, r.value());
    return entries;
}

TEST(TextSectionReader, ParsesKeysValuesCommentsAndHeaders)
{
    std::istringstream in("; leading comment\r\n"
                          "  [ Settings\t]  \n"
                          "Key = Value  \r"
                          "\t; indented comment\n"
                          "\n"
                          "Quoted=\"a \\\"b\\\" \\\\ \\n end\"  \n"
                          "Plain=say \"hi\" there\n"
                          "Odd=back\\slash\\q\n"
                          "Empty=\n"
                          "[Next]\n"
                          "X=1");
    TextSectionReader r(&in);
    EXPECT_TRUE(r.findSection("Settings"));
    EXPECT_EQ(readSection(r),
        (Entries { { "Key", "Value" }, { "Quoted", "a \"b\" \\ \n end" }, { "Plain", "say \"hi\" there" },
            { "Odd", "back\\slash\\q" }, { "Empty", "" } }));
    // The reader stops on the [Next] header and reports its name, so the next section can be read
    // without calling findSection again.
    EXPECT_EQ(r.sectionName(), "Next");
    EXPECT_EQ(readSection(r), (Entries { { "X", "1" } }));
    // At end of input the name is empty while errorCode stays 0, which tells a clean end apart
    // from the failures in ErrorCodes.
    EXPECT_EQ(r.sectionName(), "");
    EXPECT_EQ(r.errorCode(), 0);
}

TEST(TextSectionReader, ErrorCodes)
{
    struct Case
    {
        const char* text;
        int32_t error;
    };
    // One case per code: 1 is an empty key, 2 a blank header name, 3 a line with no '=', 4 an
    // unclosed header, and 5 text after a closing bracket or a closing quote.
    const Case cases[] = {
        { "[Preset]\n=value\n", 1 },
        { "[Preset]\n[ ]\n", 2 },
        { "[Preset]\njust words\n", 3 },
        { "[Preset]\n[Open\n", 4 },
        { "[Preset]\n[Settings] more\n", 5 },
        { "[Preset]\nK=\"quoted\" more\n", 5 },
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        TextSectionReader r(&in);
        EXPECT_TRUE(r.findSection("")) << c.text; // "Preset" by default
        EXPECT_EQ(r.nextKey(), "") << c.text;
        EXPECT_EQ(r.errorCode(), c.error) << c.text;
        EXPECT_EQ(r.sectionName(), "") << c.text;
        EXPECT_EQ(r.readLine(), "") << c.text; // every later read is empty
    }
}

TEST(TextSectionReader, FindSectionWantsAHeaderFirst)
{
    // A key line before any header is enough to fail, even though a matching header follows later.
    std::istringstream in("Key=1\n[Preset]\n");
    TextSectionReader r(&in);
    EXPECT_FALSE(r.findSection("Preset"));
}

TEST(TextSectionReader, NextReaderContinuesAtTheSectionHeader)
{
    // The first reader stops by reading the second [Preset] line, and the next reader on the same
    // stream still finds that header. The third pass meets end of input and breaks out of the
    // loop.
    std::istringstream in("[Preset]\r\nName=One\r\n\r\n[Preset]\r\nName=Two\r\n");
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        TextSectionReader r(&in);
        if (!r.findSection("Preset"))
            break;
        for (std::string key = r.nextKey(); !key.empty(); key = r.nextKey())
            names.push_back(r.value());
    }
    EXPECT_EQ(names, (std::vector<std::string> { "One", "Two" }));
}

TEST(TextSectionWriter, QuotesEscapesAndSeparatesSections)
{
    // Whitespace brings quotes; a backslash, CR, LF or quote is escaped with a backslash whether
    // or not the value is quoted. A tab is kept raw inside the quotes.
    EXPECT_EQ(TextSectionWriter::quoteValue("two words"), "\"two words\"");
    EXPECT_EQ(TextSectionWriter::quoteValue("a\\b"), "a\\\\b");
    EXPECT_EQ(TextSectionWriter::quoteValue("l1\nl2\r\"q\""), "l1\\nl2\\r\\\"q\\\"");
    EXPECT_EQ(TextSectionWriter::quoteValue("tab\there"), "\"tab\there\"");

    std::ostringstream out;
    TextSectionWriter w(&out);
    w.writeSection("Preset");
    w.writeString("Name", "Big Hall");
    // 0.1 comes out in its short decimal form, and 1e20 comes out in exponent form as 1e+20.
    w.writeNumber("Space", 0.1);
    w.writeNumber("Large", 1e20);
    w.writeInt("Count", -3);
    // Every header after the first is preceded by a blank line.
    w.writeSection("Settings");
    // lineEnd is read at each write, so only the lines written after this change end in CRLF.
    w.lineEnd = "\r\n";
    w.writeString("Path", "C:\\x");
    EXPECT_EQ(out.str(),
        "[Preset]\nName=\"Big Hall\"\nSpace=0.1\nLarge=1e+20\nCount=-3\n\n[Settings]\n"
        "Path=C:\\\\x\r\n");
}

TEST(TextSection, WrittenValuesReadBackUnchanged)
{
    // Each value hits one rule: inner space, backslash, a leading quote, a tab with quotes,
    // embedded line ends, padding that would be trimmed if left unquoted, the empty value, and a
    // trailing backslash.
    const std::vector<std::string> values = { "with space", "back\\slash", "\"leading quote", "tab\tand \"q\"",
        "multi\nline\r\ntext", "  padded  ", "", "trailing\\" };
    std::stringstream io;
    TextSectionWriter w(&io);
    w.writeSection("Preset");
    for (std::size_t i = 0; i < values.size(); ++i)
        w.writeString("K" + std::to_string(i), values[i]);
    // The stringstream's read position is still at its start, so the reader sees everything the
    // writer wrote.
    TextSectionReader r(&io);
    ASSERT_TRUE(r.findSection("Preset"));
    Entries got = readSection(r);
    ASSERT_EQ(got.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(got[i].second, values[i]) << i;
}

} // namespace
