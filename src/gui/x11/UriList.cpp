/*
 * Turns the first entry of a URI list into a local path. firstEntry picks the line, then the
 * scheme and host are checked and percent escapes are decoded byte by byte. The decoded path is
 * then checked for length and for "." or ".." segments; any failure gives the empty string.
 */
#include "gui/x11/UriList.h"

#include "support/TextCompare.h"

using support::equalsIgnoringCase;

namespace gui {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The first line that is not empty and not a comment, without its line end.
std::string firstEntry(const std::string& list)
{
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        std::string line = list.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            return line;
        start = end + 1;
    }
    return {};
}

bool hasDotSegment(const std::string& path)
{
    // Starts after the leading slash: "/a/../b" splits into "a", "..", "b" and gives true.
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "." || segment == "..")
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::string localPathFromUriList(const std::string& list, const std::string& hostName)
{
    const std::string uri = firstEntry(list);
    // At least one character must follow "file:".
    if (uri.size() < 6 || !equalsIgnoringCase(uri.substr(0, 5), "file:"))
        return {};
    std::string rest = uri.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
        const std::size_t slash = rest.find('/', 2);
        if (slash == std::string::npos)
            return {};
        const std::string host = rest.substr(2, slash - 2);
        if (!host.empty() && !equalsIgnoringCase(host, "localhost")
            && (hostName.empty() || !equalsIgnoringCase(host, hostName)))
            return {};
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/')
        return {};
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '?' || c == '#')
            return {};
        if (c != '%') {
            path += c;
            continue;
        }
        // An escape needs two more characters, so "/a%4" runs out of text and fails.
        if (i + 2 >= rest.size())
            return {};
        const int high = hexValue(rest[i + 1]);
        const int low = hexValue(rest[i + 2]);
        if (high < 0 || low < 0)
            return {};
        const char decoded = char(high * 16 + low);
        if (decoded == '\0')
            return {};
        path += decoded;
        i += 2;
    }
    // Checked after decoding, so "/%2E%2E/x" is caught as a ".." segment.
    if (path.size() > kMaxUriPath || hasDotSegment(path))
        return {};
    return path;
}

} // namespace gui
