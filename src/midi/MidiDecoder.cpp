/*
 * Splits raw MIDI messages into calls. The raw listener sees every message, system messages stop
 * after an optional reset, and channel messages are decoded for slot 0 and then their channel's
 * slot. decodeFor scales the data bytes and keeps a bank number for each slot.
 */
#include "midi/MidiDecoder.h"

#include "midi/AbstractMusicEventReceiver.h"

namespace midi {

namespace {

// 1/127 maps data bytes 0 to 127 onto 0 to 1.
constexpr float kOneOver127 = 0.007874016f;
constexpr float kPitchBendScale = 0.00006103888f; // 1 / 16383
constexpr int kAllNotesOff = 123;

} // namespace

void MidiDecoder::decode(uint8_t status, uint8_t data1, uint8_t data2)
{
    if (receiver_.rawListener != nullptr)
        receiver_.rawListener->rawMessage(status, data1, data2);
    // Among system statuses, only 0xFF reaches the system listener.
    if (status >= 0xF0) {
        if ((status & 0x0F) == 0x0F && receiver_.systemListener != nullptr)
            receiver_.systemListener->systemReset();
        return;
    }
    // A data byte in the status position is dropped.
    if (status < 0x80)
        return;
    // Channels 0 to 15 use slots 1 to 16.
    const int channelSlot = (status & 0x0F) + 1;
    for (const int slot : { int(AbstractMusicEventReceiver::kAnyChannel), channelSlot })
        if (AbstractChannelEventReceiver* channel = receiver_.receiver(slot))
            decodeFor(slot, *channel, status, data1, data2);
}

void MidiDecoder::decodeFor(
    int slot, AbstractChannelEventReceiver& channel, uint8_t status, uint8_t data1, uint8_t data2)
{
    // A reference, so bank-select writes stay in banks_ for this slot.
    int32_t& bank = banks_[static_cast<size_t>(slot)];
    switch (status >> 4) {
    case 0x8:
        channel.noteOff(data1, data2 * kOneOver127);
        break;
    case 0x9:
        // A note-on with velocity 0 is treated as a note-off.
        if (data2 == 0)
            channel.noteOff(data1, 0.0f);
        else
            channel.noteOn(data1, data2 * kOneOver127);
        break;
    case 0xA:
        channel.polyPressure(data1, data2 * kOneOver127);
        break;
    case 0xB:
        // Example: bank 0, then controller 0 = 2 gives 256, then controller 32 = 5 gives
        // (256/128%128)*128+5 = 261. Neither controller is forwarded as controlChange.
        if (data1 == 0)
            bank = data2 * 128 + bank % 128;
        else if (data1 == 32)
            bank = (bank / 128 % 128) * 128 + data2;
        else if (data1 == kAllNotesOff)
            channel.noteOff(0, 0.0f);
        else
            channel.controlChange(data1, data2, data2 * kOneOver127);
        break;
    case 0xC:
        channel.programChange(bank, data1);
        break;
    case 0xD:
        // Channel pressure carries its value in the first data byte.
        channel.channelPressure(data1 * kOneOver127);
        break;
    case 0xE:
        // Example: 0 gives -0.5, 16383 gives +0.5, and centre 8192 gives about +0.00003.
        channel.pitchBend(static_cast<float>((data1 + data2 * 128) * double(kPitchBendScale) - 0.5));
        break;
    default:
        break;
    }
}

} // namespace midi
