#pragma once

#include <cstdint>

#include "wave/AlignedBuffer.h"
#include "wave/DynamicMaxBlockSizeListener.h"

namespace wave {

class Environment;

// One block of samples of the graph: at most the environment's maximum block size, 32-byte aligned,
// with a flags word. A block with the constant flag holds the same value in every sample, so a
// consumer may read element 0 only.
template <typename T> class BasicBlock : public DynamicMaxBlockSizeListener, public AlignedBuffer<T>
{
public:
    static constexpr std::uint32_t kConstant = 1u;

    // [main-thread] Registers with the environment and takes its maximum block size as capacity.
    explicit BasicBlock(Environment* environment);
    ~BasicBlock() override;

    void maxBlockSizeChanged() override;

    Environment* environment() const { return environment_; }
    std::uint32_t flags() const { return flags_; }
    void setFlags(std::uint32_t flags) { flags_ = flags; }
    bool isConstant() const { return (flags_ & kConstant) != 0; }
    void setConstant(bool constant) { flags_ = constant ? (flags_ | kConstant) : (flags_ & ~kConstant); }

    // [audio-thread] Writes value into the first count samples and marks the block constant.
    void fillConstant(T value, int count)
    {
        T* d = this->data();
        for (int i = 0; i < count; ++i)
            d[i] = value;
        setConstant(true);
    }

protected:
    Environment* environment_;
    std::uint32_t flags_ = 0;
};

extern template class BasicBlock<float>;
extern template class BasicBlock<double>;

using Block = BasicBlock<float>;

// A block that holds one value in every sample, always flagged constant.
class ConstValueBlock : public BasicBlock<float>
{
public:
    ConstValueBlock(Environment* environment, float value);
    void maxBlockSizeChanged() override;
    float value() const { return value_; }

private:
    void fill();
    float value_;
};

} // namespace wave
