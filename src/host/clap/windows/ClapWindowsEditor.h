#pragma once
// The Windows half of the CLAP editor ("win32", embedded): a child window of class "QW_UIWindow" in
// the host's window. Its main-thread work runs from the window's own messages (the 10 ms idle tick
// and the timers are WM_TIMERs), so it needs no host timer.

#include "host/clap/ClapPluginEditor.h"

#include <memory>

namespace gui {
class WindowsInterface;
}

namespace host {

class ClapWindowsEditor final : public ClapPluginEditor
{
public:
    ClapWindowsEditor(core::GenericPlugin& core, const clap_host_t* host, bool floating);
    ~ClapWindowsEditor() override;

    gui::WindowsInterface* windows() const { return ui_.get(); }

protected:
    bool openWindow(const clap_window_t& parent, int width, int height, float scale) override;
    bool reparentWindow(const clap_window_t& parent) override;
    void closeWindow() override;
    float windowScale() const override;
    void applyScale(float scale) override;
    void resizeWindow(int width, int height) override;
    void showWindow(bool visible) override;
    bool setWindowFullScreen(bool on) override;
    bool windowFullScreen() const override;
    float displayScale() const override;
    gui::UserInterface* userInterface() const override;
    gui::RootControl* rootControl() const override;

private:
    std::unique_ptr<gui::WindowsInterface> ui_;
};

} // namespace host
