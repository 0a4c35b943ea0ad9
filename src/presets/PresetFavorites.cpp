/*
 * Reads and rewrites a root folder's favorites text file. readLines splits the file into trimmed
 * lines, within limits on line length and line count. read turns the entry lines into full paths
 * through fullPath. update keeps comments and entries that are still favorites, appends new
 * relative paths, and writes the result to a temporary file that then replaces the original.
 */
#include "presets/PresetFavorites.h"

#include "presets/FileReplace.h"
#include "support/Paths.h"

#include <algorithm>
#include <istream>

using support::joinPath;
using support::kPathSeparator;
using support::openFileStream;

namespace presets {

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
    // An all-blank line becomes empty, which isEntry then treats as a comment.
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
    // Stored paths use '/', which is turned into the platform separator. With a backslash
    // separator, root "C:\P" and line "Bass/A.qwp" give "C:\P\Bass\A.qwp".
    std::replace(local.begin(), local.end(), '/', kPathSeparator);
    std::string root = rootFolder;
    if (!root.empty() && root.back() != kPathSeparator)
        root += kPathSeparator;
    return root + local;
}

namespace {

// Every line of the file, trimmed (overlong lines left out); false when there is no file.
bool readLines(const std::string& rootFolder, std::vector<std::string>& lines)
{
    auto stream = openFileStream(joinPath(rootFolder, kFileName), std::ios::in | std::ios::binary);
    if (!*stream)
        return false;
    std::string line;
    bool overlong = false;
    // Remembers that the previous character was '\r', so that a following '\n' is swallowed
    // instead of ending a second, empty line.
    bool pendingCarriageReturn = false;
    char c;
    auto finishLine = [&] {
        if (!overlong) // no preset path is this long: the line is dropped
            lines.push_back(trim(line));
        line.clear();
        overlong = false;
    };
    // Reading stops once kMaxEntries lines are collected, and the rest of the file is ignored.
    while (lines.size() < kMaxEntries && stream->get(c)) {
        // "\r\n", "\n" and a lone "\r" each end one line.
        if (c == '\n' && pendingCarriageReturn) {
            pendingCarriageReturn = false;
            continue;
        }
        pendingCarriageReturn = c == '\r';
        if (c == '\n' || c == '\r') {
            finishLine();
            continue;
        }
        // Characters beyond kMaxLineLength are not stored, but the line is still consumed up to
        // its end, so a long line does not spill into the next one.
        if (line.size() < kMaxLineLength)
            line.push_back(c);
        else
            overlong = true;
    }
    // A last line without a line ending still counts; an empty tail after a final line break adds
    // no line.
    if (lines.size() < kMaxEntries && (!line.empty() || overlong))
        finishLine();
    return true;
}

bool isEntry(const std::string& line)
{
    return !line.empty() && line[0] != '#';
}

} // namespace

std::vector<std::string> read(const std::string& rootFolder)
{
    std::vector<std::string> lines;
    std::vector<std::string> favorites;
    readLines(rootFolder, lines);
    for (const std::string& line : lines)
        if (isEntry(line))
            favorites.push_back(fullPath(rootFolder, line));
    return favorites;
}

bool update(const std::string& rootFolder, const std::function<bool(const std::string&)>& isFavorite,
    const std::vector<std::string>& added)
{
    std::vector<std::string> lines;
    const bool existed = readLines(rootFolder, lines);
    // With no file and nothing to add, nothing is written, and this counts as success.
    if (!existed && added.empty())
        return true;
    std::vector<std::string> kept;
    // A new file starts with the header comment lines and one blank line.
    if (!existed) {
        kept = headerLines();
        kept.emplace_back();
    }
    for (const std::string& line : lines)
        if (!isEntry(line) || isFavorite(fullPath(rootFolder, line)))
            kept.push_back(line);
    std::string root = rootFolder;
    if (!root.empty() && root.back() != kPathSeparator)
        root += kPathSeparator;
    for (const std::string& path : added) {
        // An added path must lie strictly below the root plus separator, or it is skipped.
        // Duplicates are not filtered here: PresetCache::save passes only paths that no favorites
        // file lists yet.
        if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0)
            continue;
        std::string relative = path.substr(root.size());
        std::replace(relative.begin(), relative.end(), kPathSeparator, '/');
        kept.push_back(relative);
    }
    const std::string target = joinPath(rootFolder, kFileName);
    const std::string temporary = temporaryPathFor(target);
    {
        auto stream = openFileStream(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!*stream)
            return false;
        for (const std::string& line : kept)
            *stream << line << "\r\n";
        stream->flush();
        // Returns before the target is touched, so the existing favorites file stays as it was.
        if (!*stream)
            return false;
    }
    return replaceFile(temporary, target);
}

} // namespace PresetFavorites

} // namespace presets
