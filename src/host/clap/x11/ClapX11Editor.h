#pragma once
// The Linux half of the CLAP editor: an X11 child window in the host's window ("x11", embedded).
// Its main-thread work runs from the host: the X connection's descriptor through posix-fd-support,
// a 10 ms timer through timer-support. A host without timer-support gets request_callback every
// 10 ms from a small pacing thread instead (on_main_thread then does the tick). After half a second
// without a frame drawn the tick slows to 100 ms; input on the connection or work posted to the main
// thread brings the 10 ms tick back at once.

#include "host/clap/ClapPluginEditor.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gui {
class X11Interface;
}

namespace host {

class ClapX11Editor final : public ClapPluginEditor
{
public:
    static constexpr uint32_t kTickMs = 10;
    static constexpr uint32_t kQuietTickMs = 100;
    static constexpr int kQuietTicksBeforeSlowing = 50;

    ClapX11Editor(core::GenericPlugin& core, const clap_host_t* host, bool floating);
    ~ClapX11Editor() override;

    void onTimer(clap_id timerId) override;
    void onFd(int fd, uint32_t flags) override;
    void onMainThread() override;

    gui::X11Interface* x11() const { return ui_.get(); }

protected:
    bool openWindow(const clap_window_t& parent, int width, int height, float scale) override;
    bool reparentWindow(const clap_window_t& parent) override;
    void closeWindow() override;
    float windowScale() const override;
    void applyScale(float scale) override;
    void applyChosenScale(float scale) override;
    void resizeWindow(int width, int height) override;
    void showWindow(bool visible) override;
    bool setWindowFullScreen(bool on) override;
    bool windowFullScreen() const override;
    float displayScale() const override;
    gui::UserInterface* userInterface() const override;
    gui::RootControl* rootControl() const override;

private:
    void startPacer();
    void stopPacer();
    // The tick's period: re-registers the host timer (or re-paces the pacing thread).
    void setTickPeriod(uint32_t periodMs);
    // Something happened: the fast tick again.
    void wake();
    // After a tick: counts the ticks without a frame and slows down after enough of them.
    void afterTick(int framesBefore);

    std::unique_ptr<gui::X11Interface> ui_;
    const clap_host_timer_support_t* hostTimers_ = nullptr;
    const clap_host_posix_fd_support_t* hostFds_ = nullptr;
    clap_id timerId_ = CLAP_INVALID_ID;
    bool fdRegistered_ = false;
    int fd_ = -1;

    std::thread pacer_;
    std::mutex pacerMutex_;
    std::condition_variable pacerWake_;
    bool pacerStop_ = false;
    std::atomic<uint32_t> tickPeriod_ { kTickMs };
    int quietTicks_ = 0;
};

} // namespace host
