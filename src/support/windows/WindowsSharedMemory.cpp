#include "support/SharedMemory.h"
#include "support/windows/WindowsText.h"

#include <windows.h>

#include <string>

namespace support {

void* openSharedMemory(const std::string& name, std::size_t size)
{
    if (size == 0)
        return nullptr;
    // Named per process: all instances of this process share the block, no other process does.
    std::string systemName = name + "." + std::to_string(GetCurrentProcessId());
    std::wstring wide = toWide(systemName);
    if (wide.empty())
        return nullptr;
    const uint64_t size64 = size;
    HANDLE mapping = CreateFileMappingW(
        INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, DWORD(size64 >> 32), DWORD(size64 & 0xFFFFFFFFu), wide.c_str());
    if (mapping == nullptr)
        return nullptr;
    // Mapping `size` bytes fails when an existing block is smaller. The handle stays open (and the
    // block alive) until the process ends.
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (view == nullptr)
        CloseHandle(mapping);
    return view;
}

} // namespace support
