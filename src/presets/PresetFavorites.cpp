#include "presets/PresetFavorites.h"

#include "support/Paths.h"

#include <algorithm>
#include <istream>

namespace {

// A favorites file is a short list; these limits keep a damaged or hostile file from being read
// into memory whole.
constexpr size_t kMaxLineLength = 4096;
constexpr size_t kMaxEntries = 100000;

std::string trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace

namespace PresetFavorites {

const std::vector<std::string>& headerLines()
{
    static const std::vector<std::string> lines = {
        "# == Drovanell Preset Favorites File ==",
        "# This file contains all favorites in this folder and its subfolders.",
        "# Each file must be a valid relative *nix path (for example \"Bass/Test.qwp\").",
        "# Note: Paths are case sensitive across all operating systems.",
        "# Lines starting with a '#' will be ignored.",
    };
    return lines;
}

std::string fullPath(const std::string& rootFolder, const std::string& relative)
{
    std::string local = relative;
    std::replace(local.begin(), local.end(), '/', kPathSeparator);
    std::string root = rootFolder;
    if (!root.empty() && root.back() != kPathSeparator)
        root += kPathSeparator;
    return root + local;
}

std::vector<std::string> read(const std::string& rootFolder)
{
    std::vector<std::string> favorites;
    auto stream = openFileStream(joinPath(rootFolder, kFileName), std::ios::in | std::ios::binary);
    if (!*stream)
        return favorites;
    std::string line;
    bool overlong = false;
    char c;
    auto finishLine = [&] {
        if (!overlong) {
            const std::string entry = trim(line);
            if (!entry.empty() && entry[0] != '#')
                favorites.push_back(fullPath(rootFolder, entry));
        }
        line.clear();
        overlong = false;
    };
    while (favorites.size() < kMaxEntries && stream->get(c)) {
        if (c == '\n' || c == '\r') {
            finishLine();
            continue;
        }
        if (line.size() < kMaxLineLength)
            line.push_back(c);
        else
            overlong = true; // no preset path is this long: the line is ignored
    }
    if (favorites.size() < kMaxEntries)
        finishLine();
    return favorites;
}

bool write(const std::string& rootFolder, const std::vector<std::string>& relativePaths)
{
    auto stream = openFileStream(joinPath(rootFolder, kFileName), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!*stream)
        return false;
    for (const std::string& line : headerLines())
        *stream << line << "\r\n";
    *stream << "\r\n";
    for (const std::string& path : relativePaths)
        *stream << path << "\r\n";
    stream->flush();
    return static_cast<bool>(*stream);
}

} // namespace PresetFavorites
