#pragma once
// Where the product keeps its files: the preset folder in the user's documents and the data folder
// in the user's application data. Paths end with the system's separator.
//
//   default preset folder: documents / "Drovanell" / "Presets" / product folder name /
//   data folder:           application data / "Drovanell" / product folder name /
//
// The product folder name is the product name, followed by a space and the major version when the
// major version is above the product's first major version.

#include <string>

namespace presets {

namespace UserFolders {

// The user's documents folder (Windows: CSIDL_PERSONAL, else "C:\My Documents"; Linux: the XDG
// documents folder, else ~/Documents).
std::string documentsFolder();
// The user's roaming application data folder (Windows: CSIDL_APPDATA, else the "ProgramFilesDir" of
// the system, else "C:\Program Files"; Linux: $XDG_DATA_HOME, else ~/.local/share).
std::string applicationDataFolder();

std::string productFolderName(const std::string& productName, int majorVersion, int firstMajorVersion);
std::string defaultPresetFolder(const std::string& productFolderName);
std::string dataFolder(const std::string& productFolderName);

// The preset folder in effect: the stored "PresetFolder" setting when it names an existing folder,
// else the default preset folder (a folder on a drive that is gone, or a setting that was never made).
std::string presetFolderInEffect(const std::string& stored, const std::string& defaultFolder);

} // namespace UserFolders

} // namespace presets
