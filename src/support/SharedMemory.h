#pragma once
// Named memory shared by all instances of the library within one process (and no other process).

#include <cstddef>
#include <string>

namespace support {

// [main-thread] The address of the block `name` of `size` bytes, zero-filled when new, or null on
// failure (also when an existing block is smaller than `size`). Blocks live until the process ends.
void* openSharedMemory(const std::string& name, std::size_t size);

} // namespace support
