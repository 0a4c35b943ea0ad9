#pragma once
// The per-editor context on Windows: creates the editor's window control inside the host's window
// (hardware drawing when allowed and the OpenGL set-up succeeds, else software), chooses the display
// scale, and offers the platform's timers, drag and drop (the portable drop listeners of the user
// interface) and clipboard notifications.

#include "gui/UserInterface.h"
#include "support/Property.h"

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace gui {

class WindowsControl;
class WindowsPlatformDelegate;

// Holds the platform delegate so that it exists before the user interface that is given it.
class WindowsDelegateHolder
{
protected:
    WindowsDelegateHolder();
    ~WindowsDelegateHolder();
    std::unique_ptr<WindowsPlatformDelegate> ownDelegate_;
};

class WindowsInterface : private WindowsDelegateHolder, public UserInterface
{
public:
    struct Options
    {
        HWND parent = nullptr;
        RECT rect {}; // device pixels inside the parent
        std::string scaleOverrides; // the device backing's override description
        float hostScale = 0.0f; // 0: the host gave none
        float scaleOverride = 0.0f; // "RetinaEnabled" in force (0: automatic)
        int graphicsAcceleration = 1; // 0: software drawing
    };

    // [UI thread] Builds the window; `valid()` tells whether it exists. Without a delegate of the
    // caller's, the Windows services serve it.
    explicit WindowsInterface(const Options& options, PlatformDelegate* delegate = nullptr);
    ~WindowsInterface() override;

    bool valid() const { return control_ != nullptr; }
    // [UI thread] Stops the render thread and frees its GL resources; call before the tree is torn down.
    void shutDown();
    bool accelerated() const { return accelerated_; }
    // The Windows services (also when the caller gave a delegate of its own).
    WindowsPlatformDelegate& windowsPlatform() const { return *ownDelegate_; }
    WindowsControl* windowControl() const { return control_.get(); }
    const Options& options() const { return options_; }

    // UserInterface
    std::unique_ptr<Timer> createTimer() override;
    void* nativeWindow() const override;
    RootControl* rootControl() const override;
    bool isWindowActive() const override;
    int currentModifiers() const override;
    bool pointerInWindow() const override;
    void propertyChanged(support::AbstractProperty* property) override;

    // The scale chosen at creation: an override, else the host's, else the smallest monitor scale.
    static float initialScale(const Options& options);
    // [UI thread] A later scale from the host: mapped by the backing's rule, kept as the fixed host scale
    // and applied, unless an override is in force.
    void setHostScale(float scale);
    float hostScale() const { return hostScale_; }
    bool scaleFixed() const { return hostScale_ != 0.0f || options_.scaleOverride != 0.0f; }

    support::NotifyEvent clipboardChanged;

private:
    Options options_;
    std::unique_ptr<WindowsControl> control_;
    bool accelerated_ = false;
    float hostScale_ = 0.0f;
};

} // namespace gui
