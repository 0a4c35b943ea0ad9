#pragma once
// The per-editor context of the toolkit: owns the device backing, hands out timers, shows help hints,
// runs events posted from any thread and the idle tick, and reaches the platform through a delegate.

#include "gui/BasicRect.h"
#include "gui/DeviceBacking.h"
#include "support/NotifyEvent.h"
#include "support/PropertyOwner.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IntervalTimer;

namespace gui {

class Component;
class IdleTimer;
class RootControl;
class Timer;

class UserInterface : public PropertyOwner, public DeviceBacking::BackingScaleListener
{
public:
    static constexpr unsigned kHelpDelayMs = 1500;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void hook() { }
        virtual void userEvent(int code) { }
        virtual void helpTextChanged(const std::string& text) { }
    };

    // The platform's services. The dialogs, menus and text objects of later parts hang here too.
    class PlatformDelegate
    {
    public:
        virtual ~PlatformDelegate() = default;
        virtual Point availableScreenSize() const { return { 1920, 1080 }; }
        virtual std::string readClipboardText() { return {}; }
        virtual int doubleClickDistance() const { return 4; }
        virtual int doubleClickTimeMs() const { return 500; }
        virtual void writeClipboardText(const std::string&) { }
        virtual int messageBox(const std::string&, int flags) { return 0; }
    };

    explicit UserInterface(PlatformDelegate* delegate = nullptr);
    ~UserInterface() override;

    virtual std::unique_ptr<Timer> createTimer();
    virtual void* nativeWindow() const { return nullptr; }
    virtual RootControl* rootControl() const { return root_; }
    virtual bool isWindowActive() const { return true; }
    // "Shift", "Alt", "Ctrl" for 0x001, 0x002, 0x004; "" otherwise.
    virtual std::string modifierName(int flag) const;

    // [UI thread] The platform's millisecond clock, the live modifier keys and whether the pointer is
    // inside the window (read by the idle tick).
    virtual unsigned nowMs() const;
    virtual int currentModifiers() const { return 0; }
    virtual bool pointerInWindow() const { return true; }

    void setRootControl(RootControl* root) { root_ = root; }
    DeviceBacking& backing() { return backing_; }
    float backingScale() const { return backing_.backingScale(); }
    PlatformDelegate& platform() { return delegate_ != nullptr ? *delegate_ : defaultDelegate_; }

    // Help hints: shown to the listeners after the pointer rests kHelpDelayMs, then following it.
    void showHelpText(const std::string& text);
    const std::string& helpText() const { return helpText_; }
    bool helpDisplayed() const { return helpDisplayed_; }
    // Called by the root after each pointer event: a withdrawn hint no longer counts as shown.
    void endOfPointerEvent() { recentlyDisplayed_ = false; }

    void addListener(Listener* l) { listeners_.push_back(l); }
    void removeListener(Listener* l);

    // [any thread] Delivers componentNotification(code) to `target` on the UI thread's next idle tick,
    // unless the target is destroyed first.
    void postEvent(Component* target, int code);

    // [UI thread] Every 10 ms: modifier changes become moves, hover leaves when the pointer left the
    // window, posted events run, timers fire, then `idle`.
    void idleTick();
    bool inIdleTick() const { return inIdle_; }
    NotifyEvent idle;

    // Asked before every press; returning false drops the press.
    std::function<bool(int button, const Point& point, int flags)> pressFilter;

    void backingScaleChanged(float scale) override;
    void propertyChanged(AbstractProperty*) override { }

    // Bookkeeping of components and idle timers (called by their constructors and destructors).
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void registerIdleTimer(IdleTimer* t);
    void unregisterIdleTimer(IdleTimer* t);
    std::size_t componentCount() const { return components_.size(); }

private:
    void onHelpTimer();
    void runPostedEvents();

    PlatformDelegate* delegate_;
    PlatformDelegate defaultDelegate_;
    RootControl* root_ = nullptr;
    DeviceBacking backing_;
    std::unique_ptr<IntervalTimer> clock_;
    std::vector<Component*> components_;
    std::vector<IdleTimer*> idleTimers_;
    std::vector<Listener*> listeners_;

    std::string helpText_;
    bool helpDisplayed_ = false;
    bool recentlyDisplayed_ = false; // withdrawn during the current pointer event
    std::unique_ptr<Timer> helpTimer_;

    struct Posted
    {
        Component* target;
        int code;
    };
    std::mutex postedMutex_;
    std::vector<Posted> posted_; // filled from any thread
    std::vector<Posted> running_; // being delivered
    int lastModifiers_ = 0;
    bool inIdle_ = false;
};

} // namespace gui
