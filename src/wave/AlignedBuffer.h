#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace wave {

// A heap array of 32- or 64-bit floats whose data start on a 32-byte boundary, so that block loops can
// use 4- and 8-wide vector loads. Storage is zero-filled; the raw allocation's address is kept in the
// pointer-sized slot just before the aligned data.
template <typename T> class AlignedBuffer
{
public:
    static constexpr std::size_t kAlignment = 32;

    AlignedBuffer() = default;
    explicit AlignedBuffer(int count) { resize(count); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    ~AlignedBuffer() { release(); }

    int count() const { return count_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }

    // [main-thread] Keeps the first min(old, new) elements; new elements are zero. A count of 0 or less
    // frees the storage. Throws std::bad_alloc when memory runs out.
    void resize(int count)
    {
        if (count == count_)
            return;
        if (count <= 0) {
            release();
            return;
        }
        T* fresh = allocate(count);
        if (data_ != nullptr)
            std::memcpy(fresh, data_, sizeof(T) * static_cast<std::size_t>(count < count_ ? count : count_));
        release();
        data_ = fresh;
        count_ = count;
    }

    // [audio-thread] Sets every element to zero.
    void clear()
    {
        if (data_ != nullptr)
            std::memset(data_, 0, sizeof(T) * static_cast<std::size_t>(count_));
    }

private:
    static T* allocate(int count)
    {
        const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(count) + kAlignment + sizeof(void*);
        void* raw = std::calloc(1, bytes);
        if (raw == nullptr)
            throw std::bad_alloc();
        std::uintptr_t address = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
        address = (address + kAlignment - 1) & ~static_cast<std::uintptr_t>(kAlignment - 1);
        reinterpret_cast<void**>(address)[-1] = raw;
        return reinterpret_cast<T*>(address);
    }

    void release()
    {
        if (data_ != nullptr)
            std::free(reinterpret_cast<void**>(data_)[-1]);
        data_ = nullptr;
        count_ = 0;
    }

    int count_ = 0;
    T* data_ = nullptr;
};

} // namespace wave
