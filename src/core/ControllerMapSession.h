#pragma once
// A core's view of the library's MIDI controller map: the map itself, the MIDI menu's file
// commands, and the news of its changes to the host adapter (which copies the map into the
// processor) and to the core's listeners.

namespace midi {
class ControllerMapping;
}

namespace core {

class GenericPlugin;

class ControllerMapSession
{
public:
    explicit ControllerMapSession(GenericPlugin& plugin);
    ~ControllerMapSession();

    ControllerMapSession(const ControllerMapSession&) = delete;
    ControllerMapSession& operator=(const ControllerMapSession&) = delete;

    // [main-thread] The library's map; every core hears of its changes once it listens.
    static midi::ControllerMapping& mapping();
    // [main-thread] The MIDI menu: save to, revert from (the data folder's file) and reset to the
    // factory map.
    bool save();
    bool revert();
    void loadFactory();
    // [main-thread] From now on this core hears of the map's changes.
    void listen();

private:
    void onChanged(void* sender);

    GenericPlugin& plugin_;
    bool listening_ = false;
};

} // namespace core
