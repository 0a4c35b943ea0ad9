#pragma once
// "Favorites.txt" in a preset root folder: one preset path per line, relative to the root with "/"
// as separator. Lines are trimmed; empty lines and lines starting with "#" are comments. Matching
// is by exact bytes, so paths are case-sensitive.

#include <string>
#include <vector>

namespace PresetFavorites {

inline constexpr char kFileName[] = "Favorites.txt";

// The comment lines a new favorites file starts with.
const std::vector<std::string>& headerLines();

// [any-thread] The full paths of the favorites listed in `rootFolder`'s favorites file; empty when
// the file is missing. Overlong lines and files are cut off rather than read whole.
std::vector<std::string> read(const std::string& rootFolder);

// The full path of one favorites line (already trimmed) under `rootFolder`.
std::string fullPath(const std::string& rootFolder, const std::string& relative);

// [main-thread] Writes a favorites file listing `relativePaths` (with "/" separators) after the
// header lines, with carriage return and line feed line ends. False when it cannot be written.
bool write(const std::string& rootFolder, const std::vector<std::string>& relativePaths);

} // namespace PresetFavorites
