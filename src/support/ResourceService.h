#pragma once
// Named raw-data resources inside the library file: RCDATA resources on Windows, the embedded tables
// of EmbeddedResources.h on Linux. A name is looked up without its extension (everything from its
// last "." is dropped) and without regard to letter case, so "PresetMap_QWvo_1.qwpresetmap" finds
// the resource "PRESETMAP_QWVO_1".

#include <istream>
#include <memory>
#include <string>

namespace support {

// [any-thread] True when the library holds a raw-data resource named `name` without its extension.
bool resourceExists(const std::string& name);

// [any-thread] An input stream over a copy of the resource's bytes.
// Throws EResource("Resource not found") when there is none.
std::unique_ptr<std::istream> openResource(const std::string& name);

// [any-thread] A copy of the resource's bytes. Throws EResource("Resource not found").
std::string resourceData(const std::string& name);

// True when the resource or its double-resolution form exists.
bool scaledResourceExists(const std::string& name);

// `name` with "_2x" inserted before its last "." (appended when there is no ".").
std::string doubleResolutionName(const std::string& name);

// The lookup name of a resource: `name` without everything from its last ".".
std::string resourceSystemName(const std::string& name);

// Implemented by the platform: finds the raw bytes of a resource by its lookup name (ASCII
// case-insensitive). The bytes stay valid while the library is loaded.
bool findRawResource(const std::string& systemName, const unsigned char** data, std::size_t* size);

} // namespace support
