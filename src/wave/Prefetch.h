#pragma once
// Asks the cache for the samples a delay memory will touch in the next block. Delay memories are far
// larger than the caches and each is visited once per block, so without this every visit waits for
// memory.

namespace wave {

// [audio-thread] One request per 64-byte line for n samples from p on; never faults.
inline void prefetchSamples(const float* p, int n, bool forWriting)
{
    for (int i = 0; i < n; i += 16) {
        if (forWriting)
            __builtin_prefetch(p + i, 1, 3);
        else
            __builtin_prefetch(p + i, 0, 3);
    }
}

} // namespace wave
