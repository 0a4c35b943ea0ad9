#pragma once
// The main loop of our windowed host: the timers and file descriptors a plug-in registers through
// "clap.timer-support" and "clap.posix-fd-support", and on_main_thread after request_callback.
// Main thread only, except requestCallback. Between events it sleeps: a descriptor, a window message
// (Windows), the next timer or a callback request wakes it, nothing else.

#include "host/clap/ClapAbi.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace tinyhost {

class EventLoop
{
public:
    using Clock = std::chrono::steady_clock;

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // The plug-in the callbacks go to (its timer-support, posix-fd-support and on_main_thread).
    void attach(const clap_plugin_t* plugin);

    // Host extension calls. Periods under 1 ms count as 1 ms; unknown ids and fds give false.
    bool registerTimer(uint32_t periodMs, clap_id* id);
    bool unregisterTimer(clap_id id);
    bool registerFd(int fd, uint32_t flags);
    bool modifyFd(int fd, uint32_t flags);
    bool unregisterFd(int fd);
    // [any-thread] Wakes the loop, which calls on_main_thread.
    void requestCallback();

    // Runs timers, ready descriptors and requested callbacks until `deadline`, or until `stop`
    // answers true (asked after every dispatch). `pollMs` > 0 also wakes it that often, for a
    // `stop` that watches something no event announces (a file another process writes).
    void runUntil(Clock::time_point deadline, const std::function<bool()>& stop = {}, int pollMs = 0);
    // One pass: waits at most `maxWaitMs` for a descriptor, then dispatches what is due.
    void runOnce(int maxWaitMs);

    // An extra descriptor of the host's own (its window connection), handled by `handler`.
    void watchHostFd(int fd, std::function<void()> handler);

    std::size_t timerCount() const { return timers_.size(); }
    std::size_t fdCount() const { return fds_.size(); }
    // The period of the index-th registered timer, 0 past the end.
    uint32_t timerPeriodMs(std::size_t index) const
    {
        return index < timers_.size() ? uint32_t(timers_[index].period.count()) : 0u;
    }
    // Registrations made and removed over the loop's life.
    int timersRegistered = 0;
    int fdsRegistered = 0;

private:
    struct TimerEntry
    {
        clap_id id;
        std::chrono::milliseconds period;
        Clock::time_point due;
    };
    struct FdEntry
    {
        int fd;
        uint32_t flags;
    };

    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_timer_support_t* timerSupport_ = nullptr;
    const clap_plugin_posix_fd_support_t* fdSupport_ = nullptr;
    std::vector<TimerEntry> timers_;
    std::vector<FdEntry> fds_;
    clap_id nextTimerId_ = 1;
    std::atomic<bool> callbackRequested_ { false };
    // What requestCallback signals: an eventfd (POSIX) or an event handle (Windows).
    int wakeFd_ = -1;
    void* wakeEvent_ = nullptr;
    int hostFd_ = -1;
    std::function<void()> hostFdHandler_;
};

} // namespace tinyhost
