/*
 * Windows implementation of the embedded CLAP editor. `create` accepts only supported API and
 * floating combinations and builds the editor. `openWindow` creates a `WindowsInterface` as a
 * child of the host's HWND, sized in device pixels at the starting scale. Resizing, scaling and
 * full-screen calls then work through the interface's window control. Every method checks `ui_`,
 * so calls made before opening or after closing do nothing or return a neutral value.
 */
#include "host/clap/windows/ClapWindowsEditor.h"

#include "core/GenericPlugin.h"
#include "core/Settings.h"
#include "gui/windows/WindowsControl.h"
#include "gui/windows/WindowsDisplay.h"
#include "gui/windows/WindowsInterface.h"

#include <cmath>

using core::GenericPlugin;
using core::InstanceIdentity;
using core::SharedSettings;

namespace host {

const char* ClapPluginEditor::platformApi()
{
    return CLAP_WINDOW_API_WIN32;
}

std::unique_ptr<ClapPluginEditor> ClapPluginEditor::create(
    GenericPlugin& core, const clap_host_t* host, const char* api, bool floating)
{
    // An API or floating mode this editor does not support yields no editor.
    if (!isApiSupported(api, floating))
        return nullptr;
    return std::make_unique<ClapWindowsEditor>(core, host, floating);
}

ClapWindowsEditor::ClapWindowsEditor(GenericPlugin& core, const clap_host_t* host, bool floating)
    : ClapPluginEditor(core, host, floating)
{
}

ClapWindowsEditor::~ClapWindowsEditor()
{
    // Closing in the destructor means the window never outlives the editor.
    closeEditor();
}

bool ClapWindowsEditor::openWindow(const clap_window_t& parent, int width, int height, float scale)
{
    SharedSettings& shared = InstanceIdentity::sharedSettings();
    gui::WindowsInterface::Options options;
    options.parent = static_cast<HWND>(parent.win32);
    options.graphicsAcceleration = shared.graphicsAcceleration;
    const double forced = SharedSettings::scaleOverride(shared.retinaEnabled);
    // A forced scale within a float epsilon of zero counts as no override. When an override is
    // set, the host's scale is passed as zero so the two do not compete.
    options.scaleOverride = std::fabs(forced) > 1.1920929e-7 ? float(forced) : 0.0f;
    options.hostScale = options.scaleOverride != 0.0f ? 0.0f : scale;
    options.scaleOverrides = core().identity().settings().scalingAdjustments;
    // The window starts at the size of the initial scale; the control then holds the logical size.
    gui::DeviceBacking grid;
    grid.parseOverrides(options.scaleOverrides);
    // An override wins outright. Otherwise the interface's starting scale is passed through the
    // user's scaling adjustments.
    const float initial = options.scaleOverride != 0.0f
        ? options.scaleOverride
        : grid.scaleFor(gui::WindowsInterface::initialScale(options), false);
    grid.setBackingScale(initial);
    // The host asks for logical units, but the window rectangle is given in device pixels at the
    // starting scale.
    options.rect = { 0, 0, grid.toDevice(float(width)), grid.toDevice(float(height)) };
    auto ui = std::make_unique<gui::WindowsInterface>(options);
    // If the interface could not be built, open fails and `ui_` stays empty.
    if (!ui->valid())
        return false;
    ui_ = std::move(ui);
    gui::WindowsControl* control = ui_->windowControl();
    // The editor is locked around the resize so the control's logical size changes in one step.
    control->lockEditor();
    control->resizeTo({ float(width), float(height) });
    control->unlockEditor();
    return true;
}

bool ClapWindowsEditor::reparentWindow(const clap_window_t& parent)
{
    // Without an open window there is nothing to reparent, so this returns false.
    return ui_ != nullptr && ui_->windowControl()->reparent(static_cast<HWND>(parent.win32));
}

void ClapWindowsEditor::closeWindow()
{
    if (ui_ == nullptr)
        return;
    // The interface shuts down before it is deleted.
    ui_->shutDown();
    ui_.reset();
}

float ClapWindowsEditor::windowScale() const
{
    // Reports 1.0 while no window exists.
    return ui_ != nullptr ? ui_->backingScale() : 1.0f;
}

void ClapWindowsEditor::applyScale(float scale)
{
    if (ui_ == nullptr)
        return;
    gui::WindowsControl* control = ui_->windowControl();
    control->lockEditor();
    // The logical size is captured before the scale changes and restored afterwards. The window
    // keeps its logical size while its device size follows the new scale.
    const gui::Point logical = control->windowedSize();
    ui_->setHostScale(scale);
    control->resizeTo(logical);
    control->unlockEditor();
}

void ClapWindowsEditor::resizeWindow(int width, int height)
{
    if (ui_ == nullptr)
        return;
    gui::WindowsControl* control = ui_->windowControl();
    control->lockEditor();
    control->resizeTo({ float(width), float(height) });
    control->unlockEditor();
}

void ClapWindowsEditor::showWindow(bool visible)
{
    if (ui_ != nullptr)
        ShowWindow(ui_->windowControl()->childWindow(), visible ? SW_SHOWNA : SW_HIDE);
}

bool ClapWindowsEditor::setWindowFullScreen(bool on)
{
    if (ui_ == nullptr)
        return false;
    gui::WindowsControl* control = ui_->windowControl();
    control->setFullScreen(on);
    // Returns the state actually reached, which can differ from the one requested.
    return control->isFullScreen();
}

bool ClapWindowsEditor::windowFullScreen() const
{
    return ui_ != nullptr && ui_->windowControl()->isFullScreen();
}

float ClapWindowsEditor::displayScale() const
{
    // The largest monitor's scale is reported whether or not a window is open.
    return gui::windowsLargestMonitorScale();
}

gui::UserInterface* ClapWindowsEditor::userInterface() const
{
    return ui_.get();
}

gui::RootControl* ClapWindowsEditor::rootControl() const
{
    return ui_ != nullptr ? ui_->rootControl() : nullptr;
}

} // namespace host
