/*
 * Drives a host main loop for one plug-in. It keeps the timers and descriptors the plug-in
 * registers, sleeps until one is due or ready, and then calls into the plug-in's timer-support,
 * posix-fd-support and on_main_thread. attach must come first, since registrations made without it
 * are kept but never dispatched. A wake signal lets requestCallback, called from any thread, cut a
 * sleep short. Descriptors are polled only outside Windows; on Windows, timers, window messages
 * and callback requests wake the loop.
 */
#include "EventLoop.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace tinyhost {

EventLoop::EventLoop()
{
#ifdef _WIN32
    // The second argument FALSE makes the event auto-reset: one wait consumes the signal, so each
    // signal wakes at most one sleep.
    wakeEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
#else
    // The eventfd is nonblocking, so draining it in runOnce never blocks. Its counter sums all
    // writes, so several requests between passes are drained by a single read.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
#endif
}

EventLoop::~EventLoop()
{
#ifdef _WIN32
    if (wakeEvent_ != nullptr)
        CloseHandle(HANDLE(wakeEvent_));
#else
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
#endif
}

void EventLoop::requestCallback()
{
    // The flag is set before the signal so that the woken pass sees it. on_main_thread itself runs
    // later, in runOnce, not here.
    callbackRequested_.store(true);
#ifdef _WIN32
    if (wakeEvent_ != nullptr)
        SetEvent(HANDLE(wakeEvent_));
#else
    const uint64_t one = 1;
    if (wakeFd_ >= 0) {
        // If the write fails, the flag stays set and the next pass still runs the callback; only
        // the early wakeup is lost.
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof(one));
    }
#endif
}

void EventLoop::attach(const clap_plugin_t* plugin)
{
    plugin_ = plugin;
    // Both tables are cleared first, so reattaching to a plug-in that lacks an extension leaves no
    // table from the previous plug-in.
    timerSupport_ = nullptr;
    fdSupport_ = nullptr;
    if (plugin_ == nullptr || plugin_->get_extension == nullptr)
        return;
    timerSupport_
        = static_cast<const clap_plugin_timer_support_t*>(plugin_->get_extension(plugin_, CLAP_EXT_TIMER_SUPPORT));
    fdSupport_ = static_cast<const clap_plugin_posix_fd_support_t*>(
        plugin_->get_extension(plugin_, CLAP_EXT_POSIX_FD_SUPPORT));
}

bool EventLoop::registerTimer(uint32_t periodMs, clap_id* id)
{
    if (id == nullptr)
        return false;
    // A period of 0 becomes 1 ms, so no timer is due on every pass. Ids start at 1 and only count
    // up, so none repeats over the loop's life.
    const auto period = std::chrono::milliseconds(std::max<uint32_t>(periodMs, 1));
    *id = nextTimerId_++;
    timers_.push_back({ *id, period, Clock::now() + period });
    ++timersRegistered;
    return true;
}

bool EventLoop::unregisterTimer(clap_id id)
{
    auto it = std::find_if(timers_.begin(), timers_.end(), [id](const TimerEntry& t) { return t.id == id; });
    if (it == timers_.end())
        return false;
    timers_.erase(it);
    return true;
}

bool EventLoop::registerFd(int fd, uint32_t flags)
{
    // Negative and already registered descriptors are refused. Each fd therefore appears at most
    // once, and modifyFd and unregisterFd act on a single entry.
    if (fd < 0 || std::any_of(fds_.begin(), fds_.end(), [fd](const FdEntry& e) { return e.fd == fd; }))
        return false;
    fds_.push_back({ fd, flags });
    ++fdsRegistered;
    return true;
}

bool EventLoop::modifyFd(int fd, uint32_t flags)
{
    for (FdEntry& e : fds_)
        if (e.fd == fd) {
            e.flags = flags;
            return true;
        }
    return false;
}

bool EventLoop::unregisterFd(int fd)
{
    auto it = std::find_if(fds_.begin(), fds_.end(), [fd](const FdEntry& e) { return e.fd == fd; });
    if (it == fds_.end())
        return false;
    fds_.erase(it);
    return true;
}

void EventLoop::watchHostFd(int fd, std::function<void()> handler)
{
    hostFd_ = fd;
    hostFdHandler_ = std::move(handler);
}

void EventLoop::runOnce(int maxWaitMs)
{
    const Clock::time_point now = Clock::now();
    // The wait is the shortest of maxWaitMs and the time left on each timer, and a negative
    // maxWaitMs counts as 0. Example: maxWaitMs 100 and a timer due in 3.2 ms give ceil 4, so the
    // wait is 4 ms.
    int wait = std::max(maxWaitMs, 0);
    // Rounded up: a wait rounded down wakes before the timer is due, and the loop then spins with
    // zero waits until it is (about twenty polls of every descriptor per timer period).
    for (const TimerEntry& t : timers_)
        wait = std::min<int>(
            wait, int(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(t.due - now).count())));
    // A pending callback request means no sleep at all.
    if (callbackRequested_.load())
        wait = 0;

#ifndef _WIN32
    std::vector<pollfd> polled;
    polled.reserve(fds_.size() + 1);
    for (const FdEntry& e : fds_) {
        short events = 0;
        if (e.flags & CLAP_POSIX_FD_READ)
            events |= POLLIN;
        if (e.flags & CLAP_POSIX_FD_WRITE)
            events |= POLLOUT;
        polled.push_back({ e.fd, events, 0 });
    }
    if (hostFd_ >= 0)
        polled.push_back({ hostFd_, POLLIN, 0 });
    if (wakeFd_ >= 0)
        polled.push_back({ wakeFd_, POLLIN, 0 });
    ::poll(polled.data(), nfds_t(polled.size()), wait);
    // Readiness is read per entry from revents, which was set to 0 on entry. An entry with nothing
    // ready is skipped.
    for (const pollfd& p : polled) {
        if (p.revents == 0)
            continue;
        if (p.fd == wakeFd_) {
            // Reading the eventfd resets its counter, so it stops reporting readable until the
            // next requestCallback.
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof(count));
            continue;
        }
        if (p.fd == hostFd_) {
            if (hostFdHandler_)
                hostFdHandler_();
            continue;
        }
        uint32_t flags = 0;
        if (p.revents & POLLIN)
            flags |= CLAP_POSIX_FD_READ;
        if (p.revents & POLLOUT)
            flags |= CLAP_POSIX_FD_WRITE;
        // Error and hang-up conditions add the ERROR bit alongside any read or write bits in the
        // same report.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            flags |= CLAP_POSIX_FD_ERROR;
        // The plug-in may unregister descriptors from inside the callback.
        const bool stillRegistered
            = std::any_of(fds_.begin(), fds_.end(), [&p](const FdEntry& e) { return e.fd == p.fd; });
        if (stillRegistered && fdSupport_ != nullptr)
            fdSupport_->on_fd(plugin_, p.fd, flags);
    }
#else
    // Sleeps until a window message of this thread arrives (the editor's timers and input are
    // messages), a callback is requested or the wait is over: the pump that follows handles the
    // message.
    if (wait > 0) {
        HANDLE wake = HANDLE(wakeEvent_);
        MsgWaitForMultipleObjects(wake != nullptr ? 1 : 0, &wake, FALSE, DWORD(wait), QS_ALLINPUT);
    }
#endif

    // Due timers are judged by the time after the wait, not the time measured before it.
    const Clock::time_point after = Clock::now();
    // Timers may be unregistered while firing: walk a copy of the due ids.
    std::vector<clap_id> due;
    for (TimerEntry& t : timers_)
        if (t.due <= after) {
            due.push_back(t.id);
            // The next due time moves one period ahead but never into the past, so a late pass
            // fires a timer once rather than in a burst of catch-ups. Example: period 10 ms, due
            // at 100, checked at 135 gives 110, which is raised to 135.
            t.due = std::max(t.due + t.period, after);
        }
    // A timer that an earlier on_timer in this pass unregistered fails the membership check and is
    // skipped.
    for (clap_id id : due)
        if (timerSupport_ != nullptr
            && std::any_of(timers_.begin(), timers_.end(), [id](const TimerEntry& t) { return t.id == id; }))
            timerSupport_->on_timer(plugin_, id);

    // exchange clears the request before on_main_thread runs, so a request made from inside
    // on_main_thread survives for the next pass.
    if (callbackRequested_.exchange(false) && plugin_ != nullptr && plugin_->on_main_thread != nullptr)
        plugin_->on_main_thread(plugin_);
}

void EventLoop::runUntil(Clock::time_point deadline, const std::function<bool()>& stop, int pollMs)
{
    for (;;) {
        // Because of ceil, a deadline 0.3 ms away still gives one more pass with a 1 ms wait
        // instead of returning early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        // Without pollMs, the wait is capped at 2^30 ms so it fits an int.
        runOnce(int(pollMs > 0 ? std::min<long long>(left, pollMs) : std::min<long long>(left, 1 << 30)));
        // stop is asked after every pass, including passes that only timed out on pollMs.
        if (stop && stop())
            return;
    }
}

} // namespace tinyhost
