#pragma once
// A single-pass listing of the files or folders that match a search pattern (a folder path followed
// by "*"). Entries come in the system's order; in folder mode that includes "." and "..".
//
//   auto e = FileEnumerator::create(folder + "*", FileEnumerator::Files);
//   while (e->next()) use(e->currentName(), e->currentModificationTime());

#include <cstdint>
#include <memory>
#include <string>

namespace support {

class FileEnumerator
{
public:
    enum Mode
    {
        Files = 0,
        Folders = 1,
    };

    virtual ~FileEnumerator() = default;
    // Advances to the next entry of the requested kind; false when the listing is exhausted or
    // cannot be opened. The listing is opened by the first call.
    virtual bool next() = 0;
    // The entry's bare name (no folder), UTF-8.
    virtual std::string currentName() = 0;
    // The entry's last-write time in whole seconds since 1970-01-01 UTC.
    virtual int64_t currentModificationTime() = 0;

    // An enumerator of this system; nothing is opened yet.
    static std::unique_ptr<FileEnumerator> create(const std::string& pattern, Mode mode);
};

} // namespace support
