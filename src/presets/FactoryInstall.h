#pragma once
// When the factory library is installed into the user's folders without being asked: the start-up
// rule, run by the first plug-in core of a loaded library and by every preset indexer a host creates
// (hosts index presets before any instance exists, so the indexer must not find an empty folder).
//
// 1. Factory files that an earlier version installed and this one replaces or no longer ships are
//    listed with the CRC-32 of their content. A file that still has that content was never changed by
//    the user: it is removed (and a replaced file comes back from this version's archive in step 2).
// 2. The factory content (the "ApplicationData" and "FactoryPresets" sections of the archive) is
//    installed without overwrite when a file was removed in step 1, when the installation records
//    another version ("CurrentVersion" under the product's installation-wide key; absent counts as
//    this version), or when the preset library holds neither presets nor folders.
//
// Files the user made or changed are never replaced. Calls in one process are serialised.

#include <string>

namespace presets {

namespace FactoryInstall {

// [any-thread] Applies the rule to `presetRoot` and `dataFolder` for the product whose settings live
// under `productKey` and whose running version text is `versionText`. `libraryEmpty`: the preset
// library found neither presets nor folders. True when the factory content was installed (the caller
// rescans its library).
bool atStartUp(const std::string& productKey, const std::string& versionText, const std::string& presetRoot,
    const std::string& dataFolder, bool libraryEmpty);

// [any-thread] Both sections of the archive into their folders; true when every preset was written or
// kept. `overwrite` replaces existing files ("Restore Factory Presets").
bool install(const std::string& presetRoot, const std::string& dataFolder, bool overwrite);

// The CRC-32 of `bytes` (zlib's polynomial).
unsigned long crc32Of(const std::string& bytes);

} // namespace FactoryInstall

} // namespace presets
