/*
 * Holds the owned channel receivers by slot.
 */
#include "midi/AbstractMusicEventReceiver.h"

namespace midi {

AbstractMusicEventReceiver::~AbstractMusicEventReceiver() = default;

void AbstractMusicEventReceiver::setReceiver(int slot, std::unique_ptr<AbstractChannelEventReceiver> receiver)
{
    // An out-of-range slot is ignored and the passed receiver is destroyed with the parameter. A
    // null receiver clears the slot and destroys the previous one.
    if (slot >= 0 && slot < kSlotCount)
        slots_[static_cast<size_t>(slot)] = std::move(receiver);
}

} // namespace midi
