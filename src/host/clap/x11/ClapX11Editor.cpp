/*
 * Connects the CLAP editor base to an X11 child window and runs that window's event handling and
 * drawing from host callbacks. openWindow builds the X11Interface and registers the connection's
 * descriptor when the host offers posix-fd-support. It then registers a host timer, or starts a
 * pacing thread that asks the host for main-thread callbacks when no timer can be had. onTimer,
 * onFd and onMainThread feed ticks and input to the interface, while afterTick and wake switch
 * between the fast and slow period that setTickPeriod applies. closeWindow stops the pacer and
 * drops every registration before releasing the interface.
 */
#include "host/clap/x11/ClapX11Editor.h"

#include "core/GenericPlugin.h"
#include "core/Settings.h"
#include "gui/x11/X11Control.h"
#include "gui/x11/X11Interface.h"

#include <chrono>
#include <cmath>
#include <cstring>

using core::GenericPlugin;
using core::InstanceIdentity;
using core::SharedSettings;

namespace host {

const char* ClapPluginEditor::platformApi()
{
    return CLAP_WINDOW_API_X11;
}

std::unique_ptr<ClapPluginEditor> ClapPluginEditor::create(
    GenericPlugin& core, const clap_host_t* host, const char* api, bool floating)
{
    // An unsupported api or floating combination yields null, so the caller gets no editor at all.
    if (!isApiSupported(api, floating))
        return nullptr;
    return std::make_unique<ClapX11Editor>(core, host, floating);
}

ClapX11Editor::ClapX11Editor(GenericPlugin& core, const clap_host_t* host, bool floating)
    : ClapPluginEditor(core, host, floating)
{
    if (host != nullptr && host->get_extension != nullptr) {
        // Either extension pointer stays null when the host lacks it, and every later use checks
        // for that or depends on a registration that needed it.
        hostTimers_ = static_cast<const clap_host_timer_support_t*>(host->get_extension(host, CLAP_EXT_TIMER_SUPPORT));
        hostFds_
            = static_cast<const clap_host_posix_fd_support_t*>(host->get_extension(host, CLAP_EXT_POSIX_FD_SUPPORT));
    }
}

ClapX11Editor::~ClapX11Editor()
{
    closeEditor();
}

bool ClapX11Editor::openWindow(const clap_window_t& parent, int width, int height, float scale)
{
    gui::X11Interface::Options options;
    options.parentWindow = parent.x11;
    options.width = width;
    options.height = height;
    // "RetinaEnabled" forces a scale that no table maps; else the host's scale (0: the display's).
    const double forced = SharedSettings::scaleOverride(InstanceIdentity::sharedSettings().retinaEnabled);
    // A forced value within float epsilon of zero counts as no override, so the host's scale is
    // passed on instead.
    if (std::fabs(forced) > 1.1920929e-7)
        options.scaleOverride = float(forced);
    else
        options.hostScale = scale;
    options.scaleOverrides = core().identity().settings().scalingAdjustments;
    options.graphicsAcceleration = InstanceIdentity::sharedSettings().graphicsAcceleration;
    auto ui = std::make_unique<gui::X11Interface>(options);
    // On failure nothing has been registered yet and ui_ stays empty.
    if (!ui->valid())
        return false;
    ui_ = std::move(ui);
    fd_ = ui_->connectionFd();
    if (hostFds_ != nullptr && hostFds_->register_fd != nullptr)
        fdRegistered_ = hostFds_->register_fd(host(), fd_, CLAP_POSIX_FD_READ);
    tickPeriod_ = kTickMs;
    quietTicks_ = 0;
    clap_id id = CLAP_INVALID_ID;
    // The pacer is used when the extension is missing, has no register_timer, or the host refuses
    // the timer.
    if (hostTimers_ != nullptr && hostTimers_->register_timer != nullptr
        && hostTimers_->register_timer(host(), kTickMs, &id))
        timerId_ = id;
    else
        startPacer();
    return true;
}

void ClapX11Editor::closeWindow()
{
    // The pacing thread is joined first, so it no longer reads tickPeriod_ or calls the host while
    // the window is torn down.
    stopPacer();
    // timerId_ is only ever valid when hostTimers_ was non-null, so the dereference here needs no
    // null check of its own.
    if (timerId_ != CLAP_INVALID_ID && hostTimers_->unregister_timer != nullptr)
        hostTimers_->unregister_timer(host(), timerId_);
    timerId_ = CLAP_INVALID_ID;
    if (fdRegistered_ && hostFds_->unregister_fd != nullptr)
        hostFds_->unregister_fd(host(), fd_);
    fdRegistered_ = false;
    fd_ = -1;
    ui_.reset();
}

bool ClapX11Editor::reparentWindow(const clap_window_t& parent)
{
    return ui_->reparent(parent.x11);
}

float ClapX11Editor::windowScale() const
{
    return ui_->backingScale();
}

void ClapX11Editor::applyScale(float scale)
{
    ui_->setHostScale(scale);
}

void ClapX11Editor::applyChosenScale(float scale)
{
    ui_->rescale(scale);
}

void ClapX11Editor::resizeWindow(int width, int height)
{
    ui_->resize(width, height);
}

void ClapX11Editor::showWindow(bool visible)
{
    ui_->setVisible(visible);
}

bool ClapX11Editor::setWindowFullScreen(bool on)
{
    // With no window open there is no control, and full screen is reported as not entered.
    gui::X11Control* control = ui_ ? ui_->control() : nullptr;
    if (control == nullptr)
        return false;
    control->setFullScreen(on);
    // The full-screen override table decides the scale while in full screen, the windowed one after.
    ui_->applyScaleTable();
    // Returns the state the control actually reached, which can differ from the one requested.
    return control->fullScreen();
}

bool ClapX11Editor::windowFullScreen() const
{
    return ui_ && ui_->control() != nullptr && ui_->control()->fullScreen();
}

float ClapX11Editor::displayScale() const
{
    return gui::X11Interface::defaultScale();
}

gui::UserInterface* ClapX11Editor::userInterface() const
{
    return ui_.get();
}

gui::RootControl* ClapX11Editor::rootControl() const
{
    return ui_ ? ui_->rootControl() : nullptr;
}

void ClapX11Editor::onTimer(clap_id timerId)
{
    // With the descriptor watched by the host, the connection is read only when it has data.
    if (ui_ && timerId == timerId_) {
        // The frame count is taken before the tick so afterTick can tell whether this tick drew
        // anything.
        const int frames = ui_->control()->framesDrawn();
        // True makes the tick poll the connection itself when the host does not watch the
        // descriptor.
        ui_->tick(!fdRegistered_);
        afterTick(frames);
    }
}

void ClapX11Editor::onFd(int fd, uint32_t)
{
    // Only the connection's own descriptor is handled, and nothing is done once the window is
    // closed.
    if (ui_ && fd == fd_) {
        ui_->processEvents();
        // Input handled here is painted at once, and wake restores the fast period.
        ui_->control()->paintDirty();
        wake();
    }
}

void ClapX11Editor::onMainThread()
{
    if (!ui_)
        return;
    // The pacer's request (or any other): without a host timer the tick runs here.
    if (timerId_ == CLAP_INVALID_ID) {
        const int frames = ui_->control()->framesDrawn();
        ui_->tick();
        afterTick(frames);
        return;
    }
    // Work posted to the main thread (parameter changes from the audio thread, notifications) may
    // change what the editor shows.
    wake();
}

void ClapX11Editor::afterTick(int framesBefore)
{
    if (!ui_)
        return;
    // A single new frame resets the quiet count and keeps the fast period.
    if (ui_->control()->framesDrawn() != framesBefore) {
        quietTicks_ = 0;
        return;
    }
    // Example: 50 ticks of 10 ms with no new frame, half a second, switch to 100 ms. The count
    // only grows while the fast period is active.
    if (tickPeriod_ == kTickMs && ++quietTicks_ >= kQuietTicksBeforeSlowing)
        setTickPeriod(kQuietTickMs);
}

void ClapX11Editor::wake()
{
    quietTicks_ = 0;
    // Re-registration happens only when the slow period is active, so frequent input does not make
    // the host timer churn.
    if (tickPeriod_ != kTickMs)
        setTickPeriod(kTickMs);
}

void ClapX11Editor::setTickPeriod(uint32_t periodMs)
{
    tickPeriod_ = periodMs;
    // No host timer: the notify ends the pacer's current wait, and its next wait reads the new
    // period.
    if (timerId_ == CLAP_INVALID_ID) {
        pacerWake_.notify_all(); // the pacing thread takes the new period on its next wait
        return;
    }
    // The old timer is released before a new one is requested, so at most one timer id is live.
    if (hostTimers_->unregister_timer != nullptr)
        hostTimers_->unregister_timer(host(), timerId_);
    timerId_ = CLAP_INVALID_ID;
    clap_id id = CLAP_INVALID_ID;
    if (hostTimers_->register_timer(host(), periodMs, &id)) {
        timerId_ = id;
        return;
    }
    tickPeriod_ = kTickMs;
    // Skipped when the fast period just failed, since retrying the same request is pointless.
    if (periodMs != kTickMs && hostTimers_->register_timer(host(), kTickMs, &id)) {
        timerId_ = id;
        return;
    }
    // The host took the timer back but refuses a new one: the pacing thread keeps the editor alive.
    startPacer();
}

void ClapX11Editor::startPacer()
{
    // The pacer never starts twice, and it is not started when the host has no request_callback to
    // call.
    if (pacer_.joinable() || host() == nullptr || host()->request_callback == nullptr)
        return;
    pacerStop_ = false;
    pacer_ = std::thread([this] {
        // pacerStop_ is checked with the lock held and set under the same lock, so a stop cannot
        // slip in between the check and the wait.
        std::unique_lock<std::mutex> lock(pacerMutex_);
        while (!pacerStop_) {
            // The wait ends on notify, on timeout, or spuriously, and each case just requests one
            // more callback.
            pacerWake_.wait_for(lock, std::chrono::milliseconds(tickPeriod_.load()));
            if (!pacerStop_)
                host()->request_callback(host());
        }
    });
}

void ClapX11Editor::stopPacer()
{
    if (!pacer_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(pacerMutex_);
        pacerStop_ = true;
    }
    pacerWake_.notify_all();
    // After the flag is set and the thread woken, it leaves its loop and join returns.
    pacer_.join();
}

} // namespace host
