/*
 * Serialises a tree of ArchiveNode folders and files into one byte string. appendNode walks the
 * tree depth first and writes a fixed-size record for each entry. A file's record is followed by
 * its zlib-compressed content, and a folder's by its children and an end record.
 * buildFactoryArchive puts the header in front and then stamps the length and Adler-32 of
 * everything from byte 28 on; these two fields can only be filled last, once all entries are
 * appended.
 */
#include "FactoryArchiveWriter.h"

#include <zlib.h>

#include <cstdint>

namespace {

// Header bytes 40 to 52 are never written and stay zero.
constexpr size_t kHeaderSize = 53;
// Record layout: byte 0 holds the name length, bytes 1 to 67 the zero-padded name, 68 the stored
// length and 72 the size, so a name can be at most 67 bytes, which kMaxName enforces.
constexpr size_t kRecordSize = 76;
constexpr size_t kMaxName = 67;
constexpr size_t kChecksumStart = 28;

// Writes v little-endian into four existing bytes at `at`; the caller must already have sized
// `out` to hold them.
void putInt32(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string record(const std::string& name, int32_t length, int32_t size)
{
    std::string r(kRecordSize, '\0');
    r[0] = static_cast<char>(name.size());
    r.replace(1, name.size(), name);
    // For a file, length is the compressed byte count and size the original one; a folder has size
    // -1 and a length covering all its children plus its end record.
    putInt32(r, 68, static_cast<uint32_t>(length));
    putInt32(r, 72, static_cast<uint32_t>(size));
    return r;
}

bool validName(const std::string& name)
{
    // Rejects names that would not fit the one-byte length and 67-byte field, and names that could
    // leave their folder on extraction: separators, drive colons, control characters and the dot
    // entries.
    if (name.empty() || name.size() > kMaxName || name == "." || name == "..")
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

bool appendNode(const ArchiveNode& node, std::string& out, int& files, std::string& error)
{
    if (!validName(node.name)) {
        error = "unusable entry name: \"" + node.name + "\"";
        return false;
    }
    if (!node.folder) {
        // compressBound gives the worst-case size, so compress2 cannot run out of room; the buffer
        // is trimmed to the real size afterwards.
        uLongf packedSize = compressBound(static_cast<uLong>(node.content.size()));
        std::string packed(packedSize, '\0');
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(node.content.data()), static_cast<uLong>(node.content.size()),
                Z_BEST_COMPRESSION)
            != Z_OK) {
            error = "cannot compress " + node.name;
            return false;
        }
        packed.resize(packedSize);
        out += record(node.name, static_cast<int32_t>(packed.size()), static_cast<int32_t>(node.content.size()));
        out += packed;
        ++files;
        return true;
    }
    // Children go into a separate buffer first because the folder's record must carry their total
    // byte count ahead of them.
    std::string body;
    for (const ArchiveNode& child : node.children)
        if (!appendNode(child, body, files, error))
            return false;
    body += record("", 0, -1);
    out += record(node.name, static_cast<int32_t>(body.size()), -1);
    out += body;
    return true;
}

} // namespace

bool buildFactoryArchive(const std::vector<ArchiveNode>& roots, std::string& archive, std::string& error)
{
    std::string entries;
    int files = 0;
    for (const ArchiveNode& root : roots)
        if (!appendNode(root, entries, files, error))
            return false;
    entries += record("", 0, -1);

    archive.assign(kHeaderSize, '\0');
    archive.replace(0, 8, "FS/ISB/3");
    putInt32(archive, 16, 0x55555555u);
    putInt32(archive, 20, 0x40E68601u);
    putInt32(archive, 24, static_cast<uint32_t>(files));
    putInt32(archive, 28, static_cast<uint32_t>(-100));
    putInt32(archive, 32, 1);
    putInt32(archive, 36, 1);
    archive += entries;
    // The length at byte 8 and the checksum both cover byte 28 to the end, including header bytes
    // 28 to 39; for entries taking 1000 bytes, the tail is 53 - 28 + 1000 = 1025 bytes.
    const std::string tail = archive.substr(kChecksumStart);
    putInt32(archive, 8, static_cast<uint32_t>(tail.size()));
    uLong adler = adler32(0L, Z_NULL, 0);
    adler = adler32(adler, reinterpret_cast<const Bytef*>(tail.data()), static_cast<uInt>(tail.size()));
    putInt32(archive, 12, static_cast<uint32_t>(adler));
    return true;
}
