#pragma once
// The archive of factory content embedded in the plug-in ("FS/ISB/3" layout): a 53-byte header,
// then fixed 76-byte entry records. A folder record is followed by its children and an end record
// (name length 0); a file record by one zlib stream that inflates to the file's length.
//
// Extraction never writes outside its destination: entry names that are empty, "." or "..", or that
// hold a path separator, a drive colon or a control character are refused (the entry fails and
// its data is skipped). Every length is checked against the bytes that remain in the archive.

#include <cstdint>
#include <istream>
#include <string>

namespace presets {

class FactoryArchive
{
public:
    static constexpr char kMagic[] = "FS/ISB/3";
    static constexpr char kResourceName[] = "WindowsSetupDocs";
    static constexpr int kHeaderSize = 53;
    static constexpr int kRecordSize = 76;
    static constexpr int kMaxNameLength = 67;
    // Nesting deeper than this is refused (the factory content is two levels deep).
    static constexpr int kMaxDepth = 16;

    // [main-thread] Reads from `in` (not owned); `overwrite` replaces existing files.
    FactoryArchive(std::istream& in, bool overwrite);

    // Checks the magic and extracts the top-level folder named `section` into `destination`,
    // creating it with its parents. False when the magic, the section or any file failed.
    bool extractSection(const std::string& section, const std::string& destination);

    // The same on the embedded archive resource; false when the library has none.
    static bool extractResourceSection(const std::string& section, const std::string& destination, bool overwrite);

    // True for a name that stays inside the folder it is extracted into.
    static bool isSafeEntryName(const std::string& name);

private:
    struct Record
    {
        std::string name;
        int32_t length = 0; // folder: bytes up to and including its end record; file: compressed bytes
        int32_t size = -1; // -1 for a folder; file: uncompressed bytes
        bool end = false; // name length 0
        bool isFolder() const { return size == -1; }
    };

    bool readRecord(Record& record);
    bool extractFolder(const std::string& destination, int64_t limit, int depth);
    bool extractFile(const std::string& path, int32_t compressed, int32_t size, int64_t limit);
    int64_t position();

    std::istream& in_;
    bool overwrite_;
    int64_t archiveSize_ = 0;
};

} // namespace presets
