// Named resources of the Windows build: RCDATA resources of our module, found by name (the system
// ignores letter case).

#include "support/ResourceService.h"
#include "support/windows/WindowsModule.h"
#include "support/windows/WindowsText.h"

namespace support {

bool findRawResource(const std::string& systemName, const unsigned char** data, std::size_t* size)
{
    std::wstring name = toWide(systemName);
    if (name.empty())
        return false;
    HMODULE module = currentModule();
    HRSRC info = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (info == nullptr)
        return false;
    HGLOBAL handle = LoadResource(module, info);
    if (handle == nullptr)
        return false;
    const void* bytes = LockResource(handle);
    if (bytes == nullptr)
        return false;
    *data = static_cast<const unsigned char*>(bytes);
    *size = SizeofResource(module, info);
    return true;
}

} // namespace support
