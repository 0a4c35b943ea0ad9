#pragma once
// The processor's receiver set: a DefaultChannelEventReceiver in slot 0 (every channel).

#include "midi/AbstractMusicEventReceiver.h"

namespace midi {

class DefaultEventReceiver : public AbstractMusicEventReceiver
{
};

} // namespace midi
