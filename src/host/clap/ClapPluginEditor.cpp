/*
 * Implements the portable half of the CLAP editor. Host sizes arrive in physical pixels and are
 * turned into logical sizes through effectiveScale, then through constrain and storeInterfaceSize
 * into the core's settings. setParent opens the platform window and builds the product editor
 * under the root's lock, and closeEditor takes both down again. windowOpen_ is the shared gate:
 * show, hide, resizing and full screen all refuse or skip work until a window exists. scale_ keeps
 * the host's snapped scale so that a window opened later can use it.
 */
#include "host/clap/ClapPluginEditor.h"

#include "core/GenericPlugin.h"
#include "core/Settings.h"
#include "core/VeroPlugin.h"
#include "editor/TestEditor.h"
#include "editor/VeroInterface.h"
#include "gui/DeviceBacking.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "host/clap/ClapDescriptor.h"
#include "host/clap/ClapEntry.h"
#include "host/clap/PluginModule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using core::GenericPlugin;
using core::InstanceIdentity;
using core::InterfaceDescription;
using core::Settings;
using core::SharedSettings;
using core::VeroPlugin;
using editor::createTestEditor;
using editor::VeroInterface;

namespace host {

namespace {

// Logical sizes beyond this are refused by the settings as well.
constexpr uint32_t kMaxPhysicalSide = 1u << 16;

// The global override of "RetinaEnabled" (0 when none holds).
float scaleOverride()
{
    // The global settings supply the override; a magnitude below this tolerance counts as no
    // override, so callers can test the result with > 0.
    const double s = SharedSettings::scaleOverride(InstanceIdentity::sharedSettings().retinaEnabled);
    return std::fabs(s) > 1.1920929e-7 ? float(s) : 0.0f;
}

} // namespace

bool ClapPluginEditor::isApiSupported(const char* api, bool floating)
{
    const char* own = platformApi();
    // Floating windows are never supported, and a null api is refused before the strcmp. Only an
    // exact match with the platform's api passes.
    return own != nullptr && api != nullptr && !floating && std::strcmp(api, own) == 0;
}

ClapPluginEditor::ClapPluginEditor(GenericPlugin& core, const clap_host_t* host, bool floating)
    : core_(core)
    , host_(host)
    , floating_(floating)
{
    // The editor looks up the host's gui extension itself, because requestResize and
    // applyBackingScale need request_resize.
    if (host_ != nullptr && host_->get_extension != nullptr)
        hostGui_ = static_cast<const clap_host_gui_t*>(host_->get_extension(host_, CLAP_EXT_GUI));
}

ClapPluginEditor::~ClapPluginEditor() = default;

void ClapPluginEditor::closeEditor()
{
    // Does nothing without a window, so it can be called more than once.
    if (!windowOpen_)
        return;
    // The product editor is dropped while the root is locked, so the interface tree does not
    // change under the window's own work. The window is closed only after that.
    if (gui::RootControl* root = rootControl()) {
        root->lock();
        product_.reset();
        root->unlock();
    }
    product_.reset();
    closeWindow();
    windowOpen_ = false;
}

float ClapPluginEditor::snapScale(double scale)
{
    // stepOf gives an index into the backing step table, and the value at that index is the
    // snapped scale.
    return gui::DeviceBacking::kSteps[gui::DeviceBacking::stepOf(float(scale))];
}

float ClapPluginEditor::effectiveScale() const
{
    // 1. The open window's scale; 2. the global override; 3. the host's scale, snapped;
    // 4. the displays' largest scale, snapped.
    if (windowOpen_)
        return windowScale();
    // Without a window, an override wins over anything the host set.
    if (const float forced = scaleOverride(); forced > 0.0f)
        return forced;
    // scale_ stays 0 until the host calls setScale; until then the largest display scale is
    // snapped and used.
    if (scale_ != 0.0f)
        return snapScale(scale_);
    return snapScale(displayScale());
}

bool ClapPluginEditor::setScale(double scale)
{
    // While an override holds, every host scale is refused and scale_ is left as it was.
    if (scaleOverride() > 0.0f)
        return false;
    if (!std::isfinite(scale) || scale <= 0.0)
        return false;
    // The step is stored and applied even when the comparison below makes the call return false.
    const float snapped = snapScale(scale);
    scale_ = snapped;
    if (windowOpen_)
        applyScale(snapped);
    return std::fabs(double(snapped) - scale) <= 0.01;
}

ClapPluginEditor::InterfaceSize ClapPluginEditor::interfaceSize() const
{
    Settings& settings = core_.identity().settings();
    const int layout = settings.interfaceLayout;
    // A layout index inside the table picks a listed size. A negative or too-large index means the
    // custom width and height.
    if (layout >= 0 && layout < kInterfaceSizeCount)
        return kInterfaceSizes[layout];
    return { settings.interfaceWidth.value(), settings.interfaceHeight.value() };
}

bool ClapPluginEditor::canResize() const
{
    return core_.identity().settings().description.resizable;
}

ClapPluginEditor::InterfaceSize ClapPluginEditor::constrain(int width, int height) const
{
    const InterfaceDescription& d = core_.identity().settings().description;
    // Each side is clamped separately between the description's minimum and 16000 logical points.
    if (d.resizable)
        return { std::clamp(width, d.minimumWidth, 16000), std::clamp(height, d.minimumHeight, 16000) };
    // A fixed-size editor takes the listed size nearest to the asked one (the first of equals).
    const int count = std::clamp(d.layoutCount, 1, kInterfaceSizeCount);
    InterfaceSize best = kInterfaceSizes[0];
    double bestDistance = -1.0;
    for (int i = 0; i < count; ++i) {
        const InterfaceSize& s = kInterfaceSizes[i];
        const double dx = double(s.width) - double(width);
        const double dy = double(s.height) - double(height);
        const double distance = dx * dx + dy * dy;
        if (bestDistance < 0.0 || distance < bestDistance) {
            best = s;
            bestDistance = distance;
        }
    }
    return best;
}

void ClapPluginEditor::storeInterfaceSize(const InterfaceSize& size)
{
    Settings& settings = core_.identity().settings();
    for (int i = 0; i < kInterfaceSizeCount; ++i) {
        // A listed size is stored as its index, but only when the setting's maximum allows that
        // index.
        if (kInterfaceSizes[i].width == size.width && kInterfaceSizes[i].height == size.height
            && i <= settings.interfaceLayout.maximum()) {
            settings.interfaceLayout = i;
            return;
        }
    }
    // An unlisted size is stored as a custom size only when the editor is resizable. A fixed
    // editor keeps its previous setting.
    if (settings.description.resizable) {
        settings.interfaceLayout = -1;
        settings.interfaceWidth = size.width;
        settings.interfaceHeight = size.height;
    }
}

bool ClapPluginEditor::getSize(uint32_t* width, uint32_t* height) const
{
    if (width == nullptr || height == nullptr)
        return false;
    const float s = effectiveScale();
    const InterfaceSize size = interfaceSize();
    *width = uint32_t(float(size.width) * s);
    *height = uint32_t(float(size.height) * s);
    return true;
}

bool ClapPluginEditor::adjustSize(uint32_t* width, uint32_t* height) const
{
    if (width == nullptr || height == nullptr)
        return false;
    const float s = effectiveScale();
    // Each physical side is capped at 1<<16 and then rounded to the nearest logical point, so a
    // huge host value cannot overflow the int.
    const auto logical = [s](uint32_t v) { return int(std::lround(double(std::min(v, kMaxPhysicalSide)) / s)); };
    const InterfaceSize allowed = constrain(logical(*width), logical(*height));
    *width = uint32_t(float(allowed.width) * s);
    *height = uint32_t(float(allowed.height) * s);
    // The host learns whether the size changed by comparing; true says the answer is usable.
    return true;
}

bool ClapPluginEditor::setSize(uint32_t width, uint32_t height)
{
    // Zero sizes and sizes above 1<<16 are refused before any division.
    if (width == 0 || height == 0 || width > kMaxPhysicalSide || height > kMaxPhysicalSide)
        return false;
    const float s = effectiveScale();
    // At scale 2, for example, 2000x1400 becomes 1000x700 logical, which constrain then checks.
    const InterfaceSize allowed = constrain(int(std::lround(width / s)), int(std::lround(height / s)));
    // The size is stored even without a window, so the next setParent opens at it.
    storeInterfaceSize(allowed);
    if (windowOpen_) {
        resizeWindow(allowed.width, allowed.height);
        // In full screen the tree keeps the screen's size; the new size waits for the return.
        if (product_ && !fullScreen())
            product_->setSize({ float(allowed.width), float(allowed.height) });
    }
    return true;
}

bool ClapPluginEditor::setParent(const clap_window_t* window)
{
    const char* own = platformApi();
    if (window == nullptr || window->api == nullptr || own == nullptr || std::strcmp(window->api, own) != 0
        || window->ptr == nullptr)
        return false;
    // A second setParent while the window is open only moves the window. The product editor stays
    // as it is.
    if (windowOpen_)
        return reparentWindow(*window);
    const InterfaceSize size = interfaceSize();
    const float forced = scaleOverride();
    // The window opens at the stored logical size. It uses the override when one holds, otherwise
    // scale_, and 0 lets the platform choose.
    if (!openWindow(*window, size.width, size.height, forced > 0.0f ? forced : scale_))
        return false;
    windowOpen_ = true;
    gui::RootControl* root = rootControl();
    // The product is built and attached while the root is locked. Its anchors on all four sides
    // let it follow window resizes.
    root->lock();
    // The window tests draw the plain test editor; everyone else sees the product's editor.
    auto* vero = dynamic_cast<VeroPlugin*>(&core_);
    // The test editor is used when the environment variable is set or when the core is not a
    // VeroPlugin, because VeroInterface needs a VeroPlugin.
    if (std::getenv("VERRO_TEST_EDITOR") != nullptr || vero == nullptr)
        product_ = createTestEditor(*userInterface(), core_);
    else
        product_ = std::make_unique<VeroInterface>(*userInterface(), *vero, this);
    product_->setFrame({ 0, 0, float(size.width), float(size.height) });
    product_->anchors
        = gui::Control::AnchorLeft | gui::Control::AnchorTop | gui::Control::AnchorRight | gui::Control::AnchorBottom;
    product_->parent = static_cast<gui::Control*>(root);
    root->unlock();
    return true;
}

bool ClapPluginEditor::show()
{
    if (!windowOpen_)
        return false;
    showWindow(true);
    return true;
}

bool ClapPluginEditor::hide()
{
    if (!windowOpen_)
        return false;
    showWindow(false);
    return true;
}

bool ClapPluginEditor::requestResize(float width, float height)
{
    if (!windowOpen_ || hostGui_ == nullptr || hostGui_->request_resize == nullptr)
        return false;
    const float s = effectiveScale();
    // The host is asked in physical pixels. The window is resized to the logical size only after
    // the host agrees.
    if (!hostGui_->request_resize(host_, uint32_t(width * s), uint32_t(height * s)))
        return false;
    resizeWindow(int(std::lround(width)), int(std::lround(height)));
    return true;
}

std::string ClapPluginEditor::manualLocation() const
{
    // The manual installed beside the module file comes first, then the descriptor's manual URL.
    // The result may be empty.
    std::string manual = PluginModule::installedManual(PluginModule::filePath());
    if (manual.empty())
        if (const ClapDescriptor* descriptor = ClapEntry::descriptor())
            manual = descriptor->manualUrl;
    return manual;
}

void ClapPluginEditor::applyBackingScale(float scale)
{
    if (!windowOpen_)
        return;
    // The logical size is read before the new scale is applied, so the host is asked for that same
    // size multiplied by the new scale.
    const InterfaceSize size = interfaceSize();
    applyChosenScale(scale);
    // The host's window keeps the logical size at the new scale.
    if (hostGui_ != nullptr && hostGui_->request_resize != nullptr)
        hostGui_->request_resize(host_, uint32_t(float(size.width) * scale), uint32_t(float(size.height) * scale));
}

bool ClapPluginEditor::setFullScreen(bool on)
{
    if (!windowOpen_)
        return false;
    // Returns true only when the platform ends up in the requested state.
    return setWindowFullScreen(on) == on;
}

bool ClapPluginEditor::fullScreen() const
{
    return windowOpen_ && windowFullScreen();
}

} // namespace host
