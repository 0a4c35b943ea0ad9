/*
 * Stores settings on POSIX systems as one text file per key path. Each line has the form "type
 * name=data", where the type is "dword", "sz" or "binary". The reader parses the file on its first
 * lookup and then answers from that copy. The writer reads the file again for every value, changes
 * that one entry and rewrites the whole file through a temporary file and a rename. Booleans and
 * doubles reach these files through the base class as dword and sz entries.
 */
#include "support/posix/FileSettingStore.h"

#include "support/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace support {

namespace {

const char kFileName[] = "settings.conf";

// For LocalMachine: the first entry of XDG_CONFIG_DIRS if it is absolute, otherwise "/etc/xdg".
// For the current user: an absolute XDG_CONFIG_HOME, otherwise the home folder plus "/.config".
std::string configBase(SettingSerializer::Root root)
{
    if (root == SettingSerializer::LocalMachine) {
        const char* dirs = std::getenv("XDG_CONFIG_DIRS");
        if (dirs != nullptr && dirs[0] == '/') {
            std::string first = dirs;
            // "/etc/xdg:/usr/etc" gives "/etc/xdg". Without a ':' the whole value is used.
            return first.substr(0, first.find(':'));
        }
        return "/etc/xdg";
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    // A relative or missing HOME falls back to the password database, and "/tmp" is used when that
    // also gives nothing.
    if (home == nullptr || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    return std::string(home != nullptr ? home : "/tmp") + "/.config";
}

// A key path component as a folder name: never empty, never "." or "..", never holding "/".
std::string folderName(std::string part)
{
    // Slashes become underscores so that one key component cannot add folder levels.
    for (char& c : part)
        if (c == '/')
            c = '_';
    if (part == "." || part == "..")
        part = "_";
    return part;
}

// Backslash, newline and carriage return are always escaped so an entry stays on one line. A '='
// is escaped only in names, because the reader ends a name at the first unescaped '=' and reads
// the data to the line's end. For example, the name "a=b" is written as "a\=b".
std::string escape(const std::string& text, bool isName)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '=' && isName)
            out += "\\=";
        else
            out += c;
    }
    return out;
}

// Decodes from `at` up to an unescaped `stop` (or the end); `at` is left on the stop character.
std::string unescape(const std::string& text, std::size_t& at, char stop)
{
    std::string out;
    while (at < text.size() && text[at] != stop) {
        char c = text[at++];
        // A backslash that is the last character is kept as it is.
        if (c == '\\' && at < text.size()) {
            char e = text[at++];
            // Escapes other than n and r yield the escaped character, so "\=" gives "=" and "\\"
            // gives "\".
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else {
            out += c;
        }
    }
    return out;
}

std::string toHex(const std::string& bytes)
{
    // Each byte gives two lowercase digits, high nibble first; for example, byte 0xA5 becomes
    // "a5".
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool fromHex(const std::string& hex, std::string& bytes)
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Odd-length text or any non-hex digit makes the whole value fail, and the caller then skips
    // its line.
    if (hex.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes += char(hi << 4 | lo);
    }
    return true;
}

} // namespace

std::unique_ptr<SettingSerializer> SettingSerializer::createReader(const std::string& keyPath, Root root)
{
    return std::make_unique<FileSettingReader>(keyPath, root);
}

std::unique_ptr<SettingSerializer> SettingSerializer::createWriter(const std::string& keyPath, Root root)
{
    return std::make_unique<FileSettingWriter>(keyPath, root);
}

std::string settingsFilePath(const std::string& keyPath, SettingSerializer::Root root)
{
    // Key components are split at backslashes, and empty ones are skipped. For example,
    // "Software\A\B" becomes base + "/A/B/settings.conf".
    std::string path = configBase(root);
    std::size_t start = 0;
    bool first = true;
    // The `<=` lets the last component be read. With `end` at the size, `start` passes it and ends
    // the loop.
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find('\\', start);
        if (end == std::string::npos)
            end = keyPath.size();
        std::string part = keyPath.substr(start, end - start);
        // "Software" is the registry's top level; the configuration folder stands for it.
        const bool software = first && (part == "Software" || part == "SOFTWARE" || part == "software");
        if (!part.empty() && !software)
            path = joinPath(path, folderName(part));
        first = false;
        start = end + 1;
    }
    return joinPath(path, kFileName);
}

FileSettingMap readSettingsFile(const std::string& path)
{
    FileSettingMap values;
    // A missing or unreadable file reads as an empty map.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        // Lines without a space, empty lines and lines starting with '#' are ignored.
        if (space == std::string::npos || line.empty() || line[0] == '#')
            continue;
        const std::string type = line.substr(0, space);
        std::size_t at = space + 1;
        std::string name = unescape(line, at, '=');
        // The name scan reached the end without finding a '='.
        if (at >= line.size())
            continue; // no "="
        ++at;
        std::string data = unescape(line, at, '\0');
        FileSettingValue value;
        if (type == "dword") {
            value.type = FileSettingValue::Dword;
            // Dword data stays as text and is parsed only when read.
            value.data = data;
        } else if (type == "sz") {
            value.type = FileSettingValue::String;
            value.data = data;
        } else if (type == "binary") {
            value.type = FileSettingValue::Binary;
            if (!fromHex(data, value.data))
                continue;
        } else {
            continue;
        }
        // A later line with the same name replaces an earlier one.
        values[name] = std::move(value);
    }
    return values;
}

bool writeSettingsFile(const std::string& path, const FileSettingMap& values)
{
    // Missing folders are created first, since a new key path has no folder yet.
    if (!ensureFolder(folderOf(path)))
        return false;
    std::ostringstream text;
    for (const auto& [name, value] : values) {
        switch (value.type) {
        case FileSettingValue::Dword:
            text << "dword " << escape(name, true) << '=' << value.data << '\n';
            break;
        case FileSettingValue::String:
            text << "sz " << escape(name, true) << '=' << escape(value.data, false) << '\n';
            break;
        case FileSettingValue::Binary:
            text << "binary " << escape(name, true) << '=' << toHex(value.data) << '\n';
            break;
        }
    }
    // The process id keeps temporary files of different processes apart. The rename then replaces
    // the file in one step, so a reader sees either the old contents or the new ones.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text.str();
        out.flush();
        // After a failed write the temporary file is removed and the existing file is left
        // unchanged.
        if (!out.good()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

FileSettingReader::FileSettingReader(const std::string& keyPath, Root root)
    : path_(settingsFilePath(keyPath, root))
{
}

const FileSettingValue* FileSettingReader::find(const std::string& name, FileSettingValue::Type type)
{
    // The file is read only once per reader, so later changes on disk are not seen by this reader.
    if (!loaded_) {
        values_ = readSettingsFile(path_);
        loaded_ = true;
    }
    auto it = values_.find(name);
    // A name stored with another type counts as missing; for example, an "sz" entry gives `def` to
    // `intValue`.
    return it != values_.end() && it->second.type == type ? &it->second : nullptr;
}

void FileSettingReader::binaryValue(const std::string& name, std::vector<uint8_t>& bytes)
{
    const FileSettingValue* v = find(name, FileSettingValue::Binary);
    if (v == nullptr)
        bytes.clear();
    else
        bytes.assign(v->data.begin(), v->data.end());
}

int32_t FileSettingReader::intValue(const std::string& name, int32_t, int32_t def)
{
    const FileSettingValue* v = find(name, FileSettingValue::Dword);
    if (v == nullptr)
        return def;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(v->data.c_str(), &end, 10);
    // This reader is stricter than the base: the whole text must be the number, so "12x" gives
    // `def`.
    if (end == v->data.c_str() || *end != 0 || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return def;
    return int32_t(parsed);
}

std::string FileSettingReader::stringValue(const std::string& name, const std::string&, const std::string& def)
{
    const FileSettingValue* v = find(name, FileSettingValue::String);
    return v != nullptr ? v->data : def;
}

FileSettingWriter::FileSettingWriter(const std::string& keyPath, Root root)
    : path_(settingsFilePath(keyPath, root))
{
}

void FileSettingWriter::store(const std::string& name, FileSettingValue::Type type, std::string data)
{
    // The file is read again before every store so that entries written by others in the meantime
    // are kept.
    FileSettingMap values = readSettingsFile(path_);
    FileSettingValue& v = values[name];
    v.type = type;
    v.data = std::move(data);
    writeSettingsFile(path_, values); // failures are silent: the value is dropped
}

void FileSettingWriter::binaryValue(const std::string& name, std::vector<uint8_t>& bytes)
{
    // The writer leaves `bytes` unchanged.
    store(name, FileSettingValue::Binary, std::string(bytes.begin(), bytes.end()));
}

int32_t FileSettingWriter::intValue(const std::string& name, int32_t value, int32_t)
{
    store(name, FileSettingValue::Dword, std::to_string(value));
    return value;
}

std::string FileSettingWriter::stringValue(const std::string& name, const std::string& value, const std::string&)
{
    // Like REG_SZ, a stored string ends at its first NUL.
    store(name, FileSettingValue::String, std::string(value.c_str()));
    return value;
}

} // namespace support
