// Shared blocks of the Linux build: process-wide heap blocks. The library is loaded once per
// process, so every instance sees the same table, and no other process can.

#include "support/SharedMemory.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace support {

namespace {

struct Block
{
    void* data;
    std::size_t size;
};

} // namespace

void* openSharedMemory(const std::string& name, std::size_t size)
{
    static std::mutex mutex;
    // Never freed (nor destroyed at exit): blocks live until the process ends, and instances may
    // still use them while static objects are being destroyed.
    static auto* blocks = new std::map<std::string, Block>();
    std::lock_guard<std::mutex> guard(mutex);
    auto it = blocks->find(name);
    if (it != blocks->end())
        return size <= it->second.size ? it->second.data : nullptr;
    if (size == 0)
        return nullptr;
    void* data = std::calloc(1, size);
    if (data == nullptr)
        return nullptr;
    blocks->emplace(name, Block { data, size });
    return data;
}

} // namespace support
