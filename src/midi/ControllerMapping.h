#pragma once
// The MIDI controller map: for each controller number 0 ... 127 the parameter index it moves (-1
// when unassigned). Targets at or above 0x100000 address extra controller targets of the processor.
// A target has at most one controller.
//
// The library keeps one global map (main thread); every processor keeps a copy that its MIDI
// decoder reads on the audio thread, so targets are stored as atomics.
//
// File and copy format ("QWCM" block): tag "QWCM", version 1, then 128 signed 32-bit targets.

#include "support/NotifyEvent.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace presets {
class BinaryDataReader;
class BinaryDataWriter;
}

namespace midi {

class ControllerMapping
{
public:
    static constexpr int kControllerCount = 128;
    static constexpr char kTag[] = "QWCM";
    static constexpr int32_t kVersion = 1;
    static constexpr char kFileName[] = "MidiControllerMap.qwm";

    ControllerMapping();
    ControllerMapping(const ControllerMapping&) = delete;
    ControllerMapping& operator=(const ControllerMapping&) = delete;

    // [any-thread] The target of `controller`, -1 when unassigned or out of range.
    int32_t target(int controller) const
    {
        return controller >= 0 && controller < kControllerCount
            ? targets_[static_cast<size_t>(controller)].load(std::memory_order_relaxed)
            : -1;
    }
    // The controller assigned to `target`, or -1.
    int controllerFor(int32_t target) const;

    // [main-thread] Gives `controller` the target, taking it from any other controller first;
    // `assign(-1, target)` removes target's assignment. Every change notifies `changed`.
    void assign(int controller, int32_t target);
    // [main-thread] Unassigns every controller.
    void clearAll();

    // [main-thread] The "QWCM" block.
    void write(presets::BinaryDataWriter& writer) const;
    // [main-thread] False (nothing changed) for another tag; otherwise applies the targets read (a
    // truncated block applies those before the end) and returns whether the stream is still good.
    bool read(presets::BinaryDataReader& reader);
    // [main-thread, under the adapter lock] Takes over `other`'s targets through the "QWCM" block.
    void copyFrom(const ControllerMapping& other);

    // [main-thread] The files of the MIDI menu. `loadFile` leaves the map alone when the file is
    // missing or not a map; `saveFile` creates the folder and the file when needed.
    bool loadFile(const std::string& path);
    bool saveFile(const std::string& path) const;
    // [main-thread] Clears the map and reads the library's "MidiControllerMap.qwm" resource when there
    // is one.
    void loadFactoryMap();

    bool changedFlag() const { return changedFlag_; }
    void clearChangedFlag() { changedFlag_ = false; }

    // Fired after every change with this map as the sender (one handler per core). Changes made while
    // the handlers run are delivered once afterwards.
    support::NotifyEvent changed;

private:
    void setTarget(int controller, int32_t target);
    void notify();

    std::array<std::atomic<int32_t>, kControllerCount> targets_;
    bool changedFlag_ = false;
    int dispatching_ = 0;
    bool pendingDuringDispatch_ = false;
};

} // namespace midi
