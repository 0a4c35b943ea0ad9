/*
 * Template block buffers that size themselves to the environment's maximum block size and follow
 * its changes through a listener. The constant block refills its value after each resize.
 */
#include "wave/BasicBlock.h"

#include <cstring>

#include "wave/Environment.h"

namespace wave {

template <typename T>
BasicBlock<T>::BasicBlock(Environment* environment)
    : environment_(environment)
{
    this->resize(environment_->maxBlockSize());
    environment_->addMaxBlockSizeListener(this);
}

template <typename T> BasicBlock<T>::~BasicBlock()
{
    // Unregisters so the environment keeps no pointer to a destroyed block.
    environment_->removeMaxBlockSizeListener(this);
}

template <typename T> void BasicBlock<T>::maxBlockSizeChanged()
{
    this->resize(environment_->maxBlockSize());
}

template class BasicBlock<float>;
template class BasicBlock<double>;

ConstValueBlock::ConstValueBlock(Environment* environment, float value)
    : BasicBlock<float>(environment)
    , value_(value)
{
    fill();
}

void ConstValueBlock::maxBlockSizeChanged()
{
    BasicBlock<float>::maxBlockSizeChanged();
    fill();
}

void ConstValueBlock::fill()
{
    std::uint32_t bits;
    std::memcpy(&bits, &value_, sizeof bits);
    // Only +0.0 has all bits zero; -0.0 is written by fillConstant.
    if (bits == 0)
        clear();
    else
        fillConstant(value_, count());
    setConstant(true);
}

} // namespace wave
