#pragma once
// "Favorites.txt" in a preset root folder: one preset path per line, relative to the root with "/"
// as separator. Lines are trimmed; empty lines and lines starting with "#" are comments. Matching
// is by exact bytes, so paths are case-sensitive.

#include <functional>
#include <string>
#include <vector>

namespace presets {

namespace PresetFavorites {

inline constexpr char kFileName[] = "Favorites.txt";

// The comment lines a new favorites file starts with.
const std::vector<std::string>& headerLines();

// [any-thread] The full paths of the favorites listed in `rootFolder`'s favorites file; empty when
// the file is missing. Overlong lines and files are cut off rather than read whole.
std::vector<std::string> read(const std::string& rootFolder);

// The full path of one favorites line (already trimmed) under `rootFolder`.
std::string fullPath(const std::string& rootFolder, const std::string& relative);

// [main-thread] Rewrites `rootFolder`'s favorites file so that it lists exactly the favorites of
// `isFavorite` among its lines plus `added` (full paths under the root, appended as relative paths
// with "/" separators): comment and empty lines stay, lines of presets that are no longer favorites
// go. A file that did not exist starts with the header lines; none is created for nothing to list.
// Lines end with carriage return and line feed. False when the file cannot be written.
bool update(const std::string& rootFolder, const std::function<bool(const std::string&)>& isFavorite,
    const std::vector<std::string>& added);

} // namespace PresetFavorites

} // namespace presets
