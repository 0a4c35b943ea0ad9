/*
 * Builds the product's folder paths from the platform's documents and application-data folders,
 * each ending with the path separator, and picks the preset folder in effect.
 */
#include "presets/UserFolders.h"

#include "support/Paths.h"

using support::folderExists;
using support::kPathSeparator;

namespace presets {

namespace {

std::string withSeparator(std::string path)
{
    // The separator is added only when it is missing, so joining never doubles it.
    if (path.empty() || path.back() != kPathSeparator)
        path += kPathSeparator;
    return path;
}

} // namespace

namespace UserFolders {

std::string productFolderName(const std::string& productName, int majorVersion, int firstMajorVersion)
{
    // Product "X" with major version 3 and first major version 1 gives "X 3"; with major version 1
    // it gives just "X".
    if (majorVersion > firstMajorVersion)
        return productName + " " + std::to_string(majorVersion);
    return productName;
}

std::string defaultPresetFolder(const std::string& productFolderName)
{
    return withSeparator(withSeparator(documentsFolder()) + "Drovanell" + kPathSeparator + "Presets" + kPathSeparator
        + productFolderName);
}

std::string dataFolder(const std::string& productFolderName)
{
    return withSeparator(withSeparator(applicationDataFolder()) + "Drovanell" + kPathSeparator + productFolderName);
}

std::string presetFolderInEffect(const std::string& stored, const std::string& defaultFolder)
{
    // A stored folder counts only if it is non-empty and exists at the time of the call.
    return !stored.empty() && folderExists(stored) ? stored : defaultFolder;
}

} // namespace UserFolders

} // namespace presets
