/*
 * Implements SettingSerializer on the Windows registry. The factories map LocalMachine to
 * HKEY_LOCAL_MACHINE and any other root to HKEY_CURRENT_USER. Each reader or writer call opens the
 * key afresh through Key, which closes it on return. Readers query twice, first for type and size,
 * then for the data. Writers create the key when it is missing and do not check whether
 * RegSetValueExW succeeds.
 */
#include "support/windows/RegistrySerializer.h"

#include "support/windows/WindowsText.h"

namespace support {

namespace {

HKEY rootKey(SettingSerializer::Root root)
{
    return root == SettingSerializer::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// An open key, closed when it goes out of scope.
class Key
{
public:
    ~Key()
    {
        if (key_ != nullptr)
            RegCloseKey(key_);
    }
    bool openForReading(HKEY root, const std::string& path)
    {
        return RegOpenKeyExW(root, toWide(path).c_str(), 0, KEY_READ, &key_) == ERROR_SUCCESS;
    }
    bool openForWriting(HKEY root, const std::string& path)
    {
        // Opens the key, or creates it together with any missing parent keys.
        return RegCreateKeyExW(root, toWide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                   &key_, nullptr)
            == ERROR_SUCCESS;
    }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

} // namespace

std::unique_ptr<SettingSerializer> SettingSerializer::createReader(const std::string& keyPath, Root root)
{
    return std::make_unique<RegistryReader>(keyPath, rootKey(root));
}

std::unique_ptr<SettingSerializer> SettingSerializer::createWriter(const std::string& keyPath, Root root)
{
    return std::make_unique<RegistryWriter>(keyPath, rootKey(root));
}

RegistryReader::RegistryReader(const std::string& keyPath, HKEY root)
    : keyPath_(keyPath)
    , root_(root)
{
}

void RegistryReader::binaryValue(const std::string& name, std::vector<uint8_t>& bytes)
{
    // Cleared first, so every early return leaves the vector empty.
    bytes.clear();
    Key key;
    if (!key.openForReading(root_, keyPath_))
        return;
    const std::wstring wname = toWide(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS
        || type != REG_BINARY)
        return;
    // The first query gave only the size; the buffer must hold that many bytes before the second
    // query fills it.
    bytes.resize(size);
    // A zero-size value skips the second query and stays empty. Otherwise a failed second query or
    // a changed type clears the result, and success trims it to the bytes actually read.
    if (size > 0
        && (RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS
            || type != REG_BINARY))
        bytes.clear();
    else
        bytes.resize(size);
}

// The value argument is ignored by readers; def comes back when the key or value is missing or is
// not a four-byte REG_DWORD.
int32_t RegistryReader::intValue(const std::string& name, int32_t, int32_t def)
{
    Key key;
    if (!key.openForReading(root_, keyPath_))
        return def;
    DWORD type = 0, data = 0, size = sizeof data;
    if (RegQueryValueExW(key.get(), toWide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size)
            != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof data)
        return def;
    return int32_t(data);
}

std::string RegistryReader::stringValue(const std::string& name, const std::string&, const std::string& def)
{
    Key key;
    if (!key.openForReading(root_, keyPath_))
        return def;
    const std::wstring wname = toWide(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return def;
    // size / 2 characters and one more for a terminator the stored data may lack.
    std::wstring buffer(size / 2 + 1, L'\0');
    // got is the byte count rounded down to whole characters: 7 bytes read as 6, filling 3 of the
    // 4 slots, so the last slot stays zero as terminator.
    DWORD got = DWORD((size / 2) * 2);
    // Fewer than 2 bytes hold no whole character; the second query is skipped and the buffer stays
    // all zeros.
    if (size >= 2
        && (RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got)
                != ERROR_SUCCESS
            || type != REG_SZ))
        return def;
    // c_str stops at the first zero, so any stored terminator and the spare slot are dropped.
    return fromWide(buffer.c_str());
}

RegistryWriter::RegistryWriter(const std::string& keyPath, HKEY root)
    : keyPath_(keyPath)
    , root_(root)
{
}

void RegistryWriter::binaryValue(const std::string& name, std::vector<uint8_t>& bytes)
{
    Key key;
    // Writes bytes.size() bytes, possibly zero.
    if (key.openForWriting(root_, keyPath_))
        RegSetValueExW(key.get(), toWide(name).c_str(), 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
}

int32_t RegistryWriter::intValue(const std::string& name, int32_t value, int32_t)
{
    Key key;
    if (key.openForWriting(root_, keyPath_)) {
        // Negative values are stored as their DWORD bit pattern: -1 becomes 0xFFFFFFFF, which the
        // reader's int32_t cast turns back into -1.
        const DWORD data = DWORD(value);
        RegSetValueExW(
            key.get(), toWide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    }
    // Returns the value written, so a caller that assigns the result keeps its variable unchanged.
    return value;
}

std::string RegistryWriter::stringValue(const std::string& name, const std::string& value, const std::string&)
{
    Key key;
    if (key.openForWriting(root_, keyPath_)) {
        const std::wstring data = toWide(value);
        // The byte count includes the terminating zero: "ab" gives 2 * 2 + 2 = 6 bytes.
        RegSetValueExW(key.get(), toWide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
            DWORD(data.size() * 2 + 2));
    }
    return value;
}

} // namespace support
