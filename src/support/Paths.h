#pragma once
// Path and file helpers. Paths are UTF-8 strings with the system's separator: "\" on Windows, "/" on
// Linux (`kPathSeparator`); build paths with `joinPath` rather than with a literal separator.

#include <fstream>
#include <ios>
#include <memory>
#include <string>

namespace support {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Everything up to and including the last separator; empty when there is none.
std::string folderOf(const std::string& path);

// The part after the last separator (the whole path when there is none) without its extension.
std::string fileNameOf(const std::string& path);

// The extension of the part after the last separator, starting with its "."; empty without ".".
std::string extensionOf(const std::string& path);

// `folder` and `name` with exactly one separator between them (none added after an empty folder).
std::string joinPath(const std::string& folder, const std::string& name);

// [main-thread] Makes sure the folder exists, creating missing parent folders first; returns whether
// it exists afterwards.
bool ensureFolder(const std::string& path);

// Implemented by the platform.
bool folderExists(const std::string& path);
bool fileExists(const std::string& path);
bool createFolder(const std::string& path);
bool deleteFile(const std::string& path);

// A file stream on the path, opened with `mode` and without any sharing restriction. A stream that
// fails to open is returned in the failed state (never null).
std::unique_ptr<std::fstream> openFileStream(const std::string& path, std::ios::openmode mode);

} // namespace support
