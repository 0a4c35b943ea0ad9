#pragma once
// The host side of our command-line host: the clap_host record and the host extensions it offers
// (thread-check, params, state, latency, tail, track-info, preset-load), all or none, with counters
// of what the plug-in asked for.

#include "host/clap/ClapAbi.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tinyhost {

class EventLoop;

class Host
{
public:
    struct Options
    {
        // false: get_extension answers null for every identifier, as a bare host does.
        bool offerExtensions = true;
        // Track information handed out through "clap.track-info/1" (when extensions are offered).
        bool offerTrackInfo = true;
        std::string trackName = "Track 1";
        clap_color_t trackColor { 0xFF, 0x20, 0x80, 0xC0 };
        // A windowed host: "clap.gui", and with a loop "clap.timer-support" and "clap.posix-fd-support"
        // (each can be withheld to test a plug-in's fallback); request_callback runs through the loop.
        EventLoop* loop = nullptr;
        bool offerGui = false;
        bool offerTimerSupport = true;
        bool offerFdSupport = true;
    };

    Host();
    explicit Host(Options options);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const clap_host* record() const { return &record_; }

    // The thread that counts as the audio thread for clap.thread-check ([audio-thread] calls).
    void setAudioThread(std::thread::id id) { audioThread_ = id; }
    // While set, this thread also counts as the audio thread (the renderer runs both roles).
    static void markAudioThread(bool audio);

    // What the plug-in called; read on the main thread between calls.
    std::atomic<int> restartRequests { 0 };
    std::atomic<int> processRequests { 0 };
    std::atomic<int> callbackRequests { 0 };
    std::atomic<int> flushRequests { 0 };
    std::atomic<int> stateMarkedDirty { 0 };
    std::atomic<int> latencyChanges { 0 };
    std::atomic<int> tailChanges { 0 };
    int paramRescans = 0;
    uint32_t lastRescanFlags = 0;
    int presetsLoaded = 0;
    int presetErrors = 0;
    std::string lastPresetError;
    std::string lastPresetLocation; // the location of the last preset reported loaded or failed
    std::vector<std::string> requestedExtensions; // identifiers asked for on the main thread
    // "clap.gui" requests from the plug-in.
    std::atomic<int> resizeRequests { 0 };
    std::atomic<uint32_t> requestedWidth { 0 };
    std::atomic<uint32_t> requestedHeight { 0 };
    std::atomic<int> guiClosed { 0 };

    // [any-thread] For clap.thread-check.
    bool isMainThread() const;
    bool isAudioThread() const;

    const Options& options() const { return options_; }

private:
    struct Callbacks;

    Options options_;
    clap_host record_ {};
    std::thread::id mainThread_;
    std::thread::id audioThread_;
};

} // namespace tinyhost
