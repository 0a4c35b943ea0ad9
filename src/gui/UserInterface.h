#pragma once
// The per-editor context of the toolkit: owns the device backing, hands out timers, shows help hints,
// runs events posted from any thread and the idle tick, and reaches the platform through a delegate.

#include "gui/BasicRect.h"
#include "gui/DeviceBacking.h"
#include "gui/MessageBox.h"
#include "gui/OpenSaveDialog.h"
#include "gui/PopupMenu.h"
#include "gui/SelectFolderDialog.h"
#include "gui/Text.h"
#include "gui/TextEditor.h"
#include "support/NotifyEvent.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace support {
class IntervalTimer;
}

namespace gui {

class Component;
class IdleTimer;
class RootControl;
class Timer;

class UserInterface : public support::PropertyOwner, public DeviceBacking::BackingScaleListener
{
public:
    static constexpr unsigned kHelpDelayMs = 1000;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void hook() { }
        virtual void userEvent(int code) { }
        virtual void helpTextChanged(const std::string& text) { }
    };

    // Told of a file dropped onto the window from the desktop, with the drop point in logical
    // pixels. The path is the system's absolute path (UTF-8); "" when what was dropped names no
    // local file (a web address, a path that cannot be decoded).
    class DropListener
    {
    public:
        virtual ~DropListener() = default;
        virtual void fileDropped(const std::string& path, const Point& point) = 0;
    };

    // The platform's services, in this slot order. Each "new" operation returns an object that the caller
    // owns, made for the given user interface; the defaults (no platform) return null, and the controls
    // then go without (no text drawn, no menu shown). [UI thread] Every operation.
    class PlatformDelegate
    {
    public:
        virtual ~PlatformDelegate() = default;
        virtual std::unique_ptr<OpenSaveDialog> newOpenSaveDialog(UserInterface& ui, int mode) { return nullptr; }
        virtual std::unique_ptr<PopupMenu> newPopupMenu(UserInterface& ui) { return nullptr; }
        // Empty folder and prompt.
        virtual std::unique_ptr<SelectFolderDialog> newFolderDialog(UserInterface& ui) { return nullptr; }
        // A text that follows the user interface's backing scale.
        virtual std::unique_ptr<Text> newText(UserInterface& ui) { return nullptr; }
        virtual std::unique_ptr<TextEditor> newTextEditor(UserInterface& ui) { return nullptr; }
        // Logical pixels the editor may grow to on its screen.
        virtual Point availableScreenSize() const { return { 1920, 1080 }; }
        // UTF-8; "" when there is no text or on any failure.
        virtual std::string readClipboardText() { return {}; }
        // Pixels the pointer may move between the presses of a double click, and the time allowed.
        virtual int doubleClickDistance() const { return 4; }
        virtual int doubleClickTimeMs() const { return 500; }
        virtual void writeClipboardText(const std::string&) { }
        // Shows `text` with the buttons and title of `flags` (MessageBox.h), modal over the editor; calls
        // `onOK` (now or later) only when the user chose OK. Dropped when called off the UI thread.
        // The callback is taken by value: a platform keeps it until the box closes.
        // NOLINTNEXTLINE(performance-unnecessary-value-param)
        virtual void messageBox(const std::string& text, int flags, std::function<void()> onOK) { }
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

    // The quiet period after a choice in a menu: hover panels neither open nor close while it lasts.
    // The next pointer movement starts a countdown of kQuietMs; a press ends it at once.
    static constexpr unsigned kQuietMs = 200;
    void beginQuietPeriod()
    {
        quiet_ = true;
        quietMoveMs_ = 0;
        quietCounting_ = false;
    }
    void endQuietPeriod() { quiet_ = false; }
    // Called by the root on every pointer movement.
    void quietPointerMoved()
    {
        if (quiet_ && !quietCounting_) {
            quietCounting_ = true;
            quietMoveMs_ = nowMs();
        }
    }
    bool inQuietPeriod()
    {
        if (quiet_ && quietCounting_ && nowMs() - quietMoveMs_ >= kQuietMs)
            quiet_ = false;
        return quiet_;
    }

    void addListener(Listener* l) { listeners_.push_back(l); }
    void removeListener(Listener* l);

    // Dropped files: the window takes drops only while this is set (the platform follows changes).
    support::Property<bool> acceptDroppedFiles { this, false };
    void addDropListener(DropListener* l) { dropListeners_.push_back(l); }
    void removeDropListener(DropListener* l);
    // [UI thread] Called by the platform's window for one drop: every drop listener hears of it.
    void fileDropped(const std::string& path, const Point& point);

    // [any thread] Delivers componentNotification(code) to `target` on the UI thread's next idle tick,
    // unless the target is destroyed first.
    void postEvent(Component* target, int code);

    // [UI thread] Every 10 ms: modifier changes become moves, hover leaves when the pointer left the
    // window, posted events run, timers fire, then `idle`.
    void idleTick();
    bool inIdleTick() const { return inIdle_; }
    support::NotifyEvent idle;

    // Asked before every press; returning false drops the press.
    std::function<bool(int button, const Point& point, int flags)> pressFilter;

    void backingScaleChanged(float scale) override;
    void propertyChanged(support::AbstractProperty*) override { }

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
    std::unique_ptr<support::IntervalTimer> clock_;
    std::vector<Component*> components_;
    std::vector<IdleTimer*> idleTimers_;
    std::vector<Listener*> listeners_;
    std::vector<DropListener*> dropListeners_;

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
    bool quiet_ = false;
    bool quietCounting_ = false;
    unsigned quietMoveMs_ = 0;
};

} // namespace gui
