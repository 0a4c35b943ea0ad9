// The dropped "text/uri-list" as a local path: only file addresses on this machine, decoded, and
// nothing for anything a hostile or confused source could send.
#include "gui/x11/UriList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds each drop list to gui::localPathFromUriList with "studio" as this machine's name and
// expects either the decoded path of the first address or an empty string. The accepted cases
// cover CRLF endings, skipped comment and blank lines, any case of the scheme, localhost or the
// own name, the single-slash form, and decoding applied once ("%2525" becomes "%25"). Every
// rejected case gives an empty string, never part of a path. The last case shows that only the
// first address counts.
TEST(UriList, TheFirstLocalFileIsDecoded)
{
    struct Case
    {
        std::string list;
        std::string path;
    };
    const std::string longName(5000, 'a');
    for (const Case& c :
        std::initializer_list<Case> { { "file:///home/me/Presets/Hall.qwp\r\n", "/home/me/Presets/Hall.qwp" },
            { "file:///home/me/My%20Hall%2525.qwp", "/home/me/My Hall%25.qwp" },
            { "FILE://localhost/tmp/a.qwp", "/tmp/a.qwp" },
            { "file://studio/tmp/a.qwp", "/tmp/a.qwp" }, // this machine's own name
            { "file:/tmp/a.qwp", "/tmp/a.qwp" },
            { "# a comment\r\n\r\nfile:///tmp/first.qwp\r\nfile:///tmp/second.qwp\r\n", "/tmp/first.qwp" },
            { "file:///tmp/%C3%A9t%C3%A9.qwp", "/tmp/\xC3\xA9t\xC3\xA9.qwp" },
            { "file:///tmp/line%0Abreak.qwp", "/tmp/line\nbreak.qwp" },
            // Nothing usable.
            { "", "" }, { "\r\n# only a comment\r\n", "" }, { "http://example.com/a.qwp", "" },
            { "https://example.com/file:///tmp/a.qwp", "" }, { "file://otherhost/tmp/a.qwp", "" }, { "file://", "" },
            { "file:relative/a.qwp", "" }, { "file:///tmp/a%00.qwp", "" }, { "file:///tmp/a%2", "" },
            { "file:///tmp/a%zz.qwp", "" }, { "file:///tmp/a.qwp?x=1", "" }, { "file:///tmp/a.qwp#top", "" },
            { "file:///tmp/../etc/passwd", "" }, { "file:///tmp/%2E%2E/x", "" }, { "file:///tmp/./a.qwp", "" },
            { "file:///" + longName, "" }, { "smb://server/share/a.qwp\r\nfile:///tmp/a.qwp", "" } }) {
        // Only the first 80 characters go into the trace, so the 5000-character case keeps failure
        // messages short.
        SCOPED_TRACE(c.list.substr(0, 80));
        EXPECT_EQ(gui::localPathFromUriList(c.list, "studio"), c.path);
    }
}

} // namespace
