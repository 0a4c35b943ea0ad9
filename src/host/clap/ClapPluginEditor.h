#pragma once
// The editor behind "clap.gui": the portable half (sizes and scale crossing the host boundary, the
// order of the host's calls, the product editor's life) over a small platform half that owns the
// native window (ClapWindowsEditor on Windows, ClapX11Editor on Linux).
//
// Sizes: the host speaks physical pixels, the editor logical ones; every conversion goes through
// the effective scale. Main thread only.

#include "editor/EditorHost.h"
#include "host/clap/ClapAbi.h"

#include <cstdint>
#include <memory>
#include <string>

namespace core {
class GenericPlugin;
}

namespace gui {
class Control;
class RootControl;
class UserInterface;
} // namespace gui

namespace host {

class ClapPluginEditor : public editor::EditorHost
{
public:
    // The interface sizes of this product, in logical points, by size index.
    struct InterfaceSize
    {
        int width;
        int height;
    };
    static constexpr int kInterfaceSizeCount = 3;
    static constexpr InterfaceSize kInterfaceSizes[kInterfaceSizeCount]
        = { { 850, 600 }, { 1000, 700 }, { 1160, 820 } };

    // The window api of this platform ("win32", "x11"), null where no editor can be hosted.
    static const char* platformApi();
    // True only for the platform's api, embedded.
    static bool isApiSupported(const char* api, bool floating);
    // The platform's editor for `core`; the host record gives the host's extensions. Null when the
    // platform hosts no editor or `api` is not its own.
    static std::unique_ptr<ClapPluginEditor> create(
        core::GenericPlugin& core, const clap_host_t* host, const char* api, bool floating);

    virtual ~ClapPluginEditor();
    ClapPluginEditor(const ClapPluginEditor&) = delete;
    ClapPluginEditor& operator=(const ClapPluginEditor&) = delete;

    // --- "clap.gui" operations.
    // Snaps to a backing step and applies it to an existing window. False when a global override
    // holds, for a scale that is not finite or not positive, and when the step differs from `scale`
    // by more than 0.01.
    bool setScale(double scale);
    // The logical interface size times the effective scale, truncated.
    bool getSize(uint32_t* width, uint32_t* height) const;
    bool canResize() const;
    // Replaces a physical size by the nearest allowed one (the size itself does not change); true
    // whenever it did, whether or not the answer differs from the size asked for.
    bool adjustSize(uint32_t* width, uint32_t* height) const;
    // Resizes the window, or stores the size for when it opens. False for a zero size.
    bool setSize(uint32_t width, uint32_t height);
    // Creates the window in the host's window, or re-parents the existing one. False for another
    // api, a null or unusable parent.
    bool setParent(const clap_window_t* window);
    bool setTransient(const clap_window_t*) { return false; }
    bool show();
    bool hide();

    // --- Towards the host.
    // EditorHost: asks the host to resize its window to a logical size; false without a window or
    // host support. A size the host accepts is stored as the interface size.
    bool requestResize(float width, float height) override;
    float monitorScale() const override { return displayScale(); }
    void applyBackingScale(float scale) override;
    std::string manualLocation() const override;
    // EditorHost: the window leaves the host's window and covers the screen (Escape brings it back);
    // false without a window or when the platform cannot.
    bool setFullScreen(bool on) override;
    bool fullScreen() const override;

    // --- Host callbacks routed to the editor (the platform half uses what it registered).
    virtual void onTimer(clap_id) { }
    virtual void onFd(int, uint32_t) { }
    virtual void onMainThread() { }

    // The scale in effect (see the .cpp for the order of sources).
    float effectiveScale() const;
    bool floating() const { return floating_; }
    // The logical interface size the core holds (the selected size, or the custom one).
    InterfaceSize interfaceSize() const;
    // The nearest size the core allows to a logical size (a size between two listed sizes takes the
    // nearer one).
    InterfaceSize constrain(int width, int height) const;
    core::GenericPlugin& core() const { return core_; }
    const clap_host_t* host() const { return host_; }

    // A backing step for any positive scale (the rule of the device backing).
    static float snapScale(double scale);

protected:
    ClapPluginEditor(core::GenericPlugin& core, const clap_host_t* host, bool floating);

    // --- The platform half. Called only in the order the base allows.
    // Creates the native window as a child of `parent` at a logical size and scale (0: the platform
    // chooses) and the user interface on it. False leaves nothing behind.
    virtual bool openWindow(const clap_window_t& parent, int width, int height, float scale) = 0;
    // Moves the existing window into another host window; false when that window is unusable.
    virtual bool reparentWindow(const clap_window_t& parent) = 0;
    // Destroys the window and its user interface (the product editor is gone already).
    virtual void closeWindow() = 0;
    virtual float windowScale() const = 0;
    // A scale from the host (the platform maps it through the override table in force).
    virtual void applyScale(float scale) = 0;
    // A scale the user chose in the editor, already through the tables.
    virtual void applyChosenScale(float scale) { applyScale(scale); }
    virtual void resizeWindow(int width, int height) = 0;
    virtual void showWindow(bool visible) = 0;
    // Full screen on the platform; the state afterwards.
    virtual bool setWindowFullScreen(bool on) = 0;
    virtual bool windowFullScreen() const = 0;
    // The largest scale over the displays, 1 when they cannot be asked.
    virtual float displayScale() const = 0;
    // The window's user interface and root, once open.
    virtual gui::UserInterface* userInterface() const = 0;
    virtual gui::RootControl* rootControl() const = 0;

    // The platform half calls this first in its destructor (the window must still exist).
    void closeEditor();

private:
    void storeInterfaceSize(const InterfaceSize& size);

    core::GenericPlugin& core_;
    const clap_host_t* host_;
    const clap_host_gui_t* hostGui_ = nullptr;
    bool floating_;
    float scale_ = 0.0f;
    bool windowOpen_ = false;
    std::unique_ptr<gui::Control> product_;
};

} // namespace host
