// Windows: the module handle of the plug-in file and its VERSIONINFO resource.
#include "host/clap/PluginModule.h"

#include "support/windows/WindowsModule.h"
#include "support/windows/WindowsText.h"

#include <windows.h>

#include <atomic>
#include <vector>

using support::fromWide;
using support::ownModule;
using support::toWide;

namespace host {

namespace {

// Atomic because `handle()` may be read on any thread while attach and detach run on the main
// thread.
std::atomic<HMODULE> gModule { nullptr };

std::wstring moduleFileName(HMODULE module)
{
    // The buffer starts at MAX_PATH characters and grows only for longer paths.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A length smaller than the buffer means the name fit. When the name is truncated, the
        // function returns the full buffer size.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Growth stops at 32768 characters and the name is reported as unknown.
        if (path.size() >= 32768)
            return {};
        // The buffer doubles each round: 260, 520, 1040 and so on up to the cap.
        path.resize(path.size() * 2);
    }
}

// "%.4hx%.4hx" of a language and code page: "040904e4".
std::wstring translationCode(WORD language, WORD codePage)
{
    // Each word becomes four lowercase hex digits, high nibble first. Language 0x0407 with code
    // page 0x04B0 gives "040704b0".
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring code;
    for (WORD word : { language, codePage })
        for (int shift = 12; shift >= 0; shift -= 4)
            code += digits[(word >> shift) & 0xF];
    return code;
}

} // namespace

bool PluginModule::attach(const char*)
{
    // The host's path is only a hint (hosts pass the folder, a link, a relative path or nothing):
    // the module that holds this code is the one that was loaded.
    HMODULE module = ownModule();
    // If the module cannot be found, attach fails and the handle recorded earlier is kept.
    if (module == nullptr)
        return false;
    gModule.store(module);
    return true;
}

void PluginModule::detach()
{
    gModule.store(nullptr);
}

void* PluginModule::handle()
{
    return gModule.load();
}

std::string PluginModule::filePath()
{
    HMODULE module = gModule.load();
    if (module == nullptr)
        return {};
    const std::wstring file = moduleFileName(module);
    // An empty file name gives an empty path instead of a conversion of nothing.
    return file.empty() ? std::string() : fromWide(file);
}

std::string PluginModule::versionString(const char* key)
{
    HMODULE module = gModule.load();
    if (module == nullptr || key == nullptr)
        return {};
    const std::wstring file = moduleFileName(module);
    if (file.empty())
        return {};
    DWORD ignored = 0;
    // A size of zero means the file has no version resource, or it cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return {};

    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    // The fallback is used when the file has no translation table, and it is also tried second.
    const std::wstring fallback = L"040904E4";
    std::wstring code = fallback;
    Translation* translation = nullptr;
    UINT translationLength = 0;
    // The first translation entry is used only when the table holds at least one whole entry.
    if (VerQueryValueW(
            block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &translationLength)
        && translation != nullptr && translationLength >= sizeof(Translation))
        code = translationCode(translation->language, translation->codePage);

    const std::wstring name = toWide(key);
    // The table's own page is queried first, then the fallback. The first page that has the key
    // gives the answer.
    for (const std::wstring& page : { code, fallback }) {
        const std::wstring query = L"\\StringFileInfo\\" + page + L"\\" + name;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)
            && value != nullptr) {
            // The length counts characters and includes the terminator when there is one.
            int characters = int(length);
            // Trailing terminators are removed so the returned string holds only the characters of
            // the value.
            while (characters > 0 && value[characters - 1] == L'\0')
                --characters;
            return characters > 0 ? fromWide({ value, std::size_t(characters) }) : std::string();
        }
    }
    // Neither page holds the key.
    return {};
}

} // namespace host
