/*
 * Shows the current band's value lines with a row of buttons below them: an enable toggle, a shape
 * menu, a slope menu and a delete button. build creates and styles the controls once through the
 * editor's shared styles. Each refresh then rebinds them to the band's parameters, lays out the
 * row and places the panel beside the band's handle inside the display. rebind caches the bound
 * band and shape parameter index, so those controls are rebuilt only when either changes. The
 * enable click and paint both read the band through band().
 */
#include "editor/VeroInterface.h"

#include "gui/Bitmap.h"
#include "gui/Canvas.h"
#include "gui/ImageSelectButton.h"
#include "gui/SelectButton.h"
#include "gui/ToggleButton.h"
#include "params/AbstractPluginParameter.h"
#include "params/VeroHelpTexts.h"

#include <algorithm>
#include <cmath>

namespace VeroHelpTexts = params::VeroHelpTexts;
using gui::Curve;
using params::AbstractPluginParameter;
using support::NotifyEvent;

namespace editor {

namespace {

using Curve = EQController::Curve;
using Panel = VeroInterface::VeroParameterValueDisplay;

// Size of the slope drop-down. refresh adds its width to the row only while it is visible, and
// centres its height in the kButton-tall row.
constexpr float kSlopeWidth = 70.0f;
constexpr float kSlopeHeight = 16.0f;
constexpr float kCap = 12.0f; // the background's rounded ends
// Horizontal gap from the handle's centre to the panel's near edge: half a handle plus the
// padding, so a panel placed beside the handle does not cover it.
constexpr float kHandleClearance = EQController::kHandleSize * 0.5f + Panel::kPad;

} // namespace

Panel::VeroParameterValueDisplay(gui::UserInterface& ui, VeroInterface& editor, ReverbDisplay& display)
    : ReverbDisplay::ReverbParameterValueDisplay(ui, display)
    , editor_(editor)
{
}

// Must run before refresh lays the controls out; rebind and refresh return early while enable_ is
// still null. Help texts get the plugin's name substituted in.
void Panel::build()
{
    const std::string& name = editor_.core().info().name;
    VeroInterface& e = editor_;

    e.bandIconStyle_.overlayAlignment = gui::Alignment::Center;
    e.bandIconStyle_.overlayAlpha = 192;
    e.bandIconStyle_.selectedOverlayAlpha = 255;
    // The toggle's icons are set later by rebind, because they depend on the band's group.
    enable_ = &e.make<gui::ToggleButton>(this, &e.bandIconStyle_);
    enable_->setSize({ kButton, kButton });
    enable_->helpText = GenericPluginInterfaceBase::substitutePluginName(VeroHelpTexts::bandEnable, name);
    enable_->onClicked.setHandler(NotifyEvent::function([this] { enableSelection(); }));

    e.bandShapeStyle_.images[gui::Button::Style::Background] = e.image("ShapeMenu.png");
    e.bandShapeStyle_.overlayAlpha = 192;
    e.bandShapeStyle_.selectedOverlayAlpha = 255;
    shape_ = &e.make<gui::ImageSelectButton>(this, &e.bandShapeStyle_);
    shape_->setSize({ kButton, kButton });
    shape_->setMenuBackground(e.image("ShapeMenu.png"));
    shape_->helpText = GenericPluginInterfaceBase::substitutePluginName(VeroHelpTexts::bandShape, name);

    e.bandSlopeStyle_.labelColor = gui::Color(255, 255, 255, 255);
    e.bandSlopeStyle_.labelAlpha = 180;
    slope_ = &e.make<gui::SelectButton>(this, &e.bandSlopeStyle_);
    slope_->setSize({ kSlopeWidth, kSlopeHeight });
    slope_->setIcons(e.image("IconDropDown.png"), nullptr);
    slope_->overlayAlignment = gui::Alignment::Right;
    slope_->labelAlignment = gui::Alignment::Left;
    slope_->labelMargin = 2;
    // label() may be null; the font size is set only when there is a label.
    if (gui::Text* t = slope_->label())
        t->fontSize = 7.5f;
    slope_->helpText = GenericPluginInterfaceBase::substitutePluginName(VeroHelpTexts::bandSlope, name);

    e.deleteStyle_.images[gui::Button::Style::Background] = e.image("ButtonDeleteNormal.png");
    e.deleteStyle_.images[gui::Button::Style::BackgroundRollover] = e.image("ButtonDeleteActive.png");
    e.deleteStyle_.images[gui::Button::Style::BackgroundPressed] = e.image("ButtonDeleteDown.png");
    e.deleteStyle_.backgroundStyle = gui::Button::Centered;
    delete_ = &e.make<gui::Button>(this, &e.deleteStyle_);
    delete_->setSize({ kButton, kButton });
    delete_->helpText = GenericPluginInterfaceBase::substitutePluginName(VeroHelpTexts::bandDelete, name);
    // Deletes only the band the panel shows; with no band the click does nothing.
    delete_->onClicked.setHandler(NotifyEvent::function([this] {
        if (Curve* b = band())
            reverbDisplay().deleteBands(b);
    }));
    // show ignores its argument, so this shows whichever band is current, or hides the panel.
    show(nullptr);
}

// Ignores the band passed in. It shows the display's current band only when the index lies in
// 0..bandCount()-1 and that band is in use. A currentBand of -1, or an unused band, gives null.
void Panel::show(Curve*)
{
    const int current = reverbDisplay().currentBand.value();
    Curve* b = current >= 0 && current < reverbDisplay().bandCount() ? &reverbDisplay().band(current) : nullptr;
    ReverbParameterValueDisplay::show(b != nullptr && b->inUse() ? b : nullptr);
}

// Binds the controls to b's parameters, or unbinds them for a null band. bound_ and boundShape_
// make the enable and shape work run only on change. The slope menu checks the editor's bindings
// on every call.
void Panel::rebind(Curve* b)
{
    if (enable_ == nullptr)
        return;
    // Decay-group bands get the blue on-icon and the decay shape icons.
    const bool decay = b != nullptr && b->group == ReverbDisplay::kDecayGroup;
    AbstractPluginParameter* shape = b != nullptr ? b->parameter(Curve::ShapeChannel) : nullptr;
    if (b != bound_) {
        bound_ = b;
        // A band without an enable parameter leaves the toggle unbound.
        if (AbstractPluginParameter* state = b != nullptr ? b->parameter(Curve::EnableChannel) : nullptr) {
            enable_->setIcons(
                editor_.image("IconEnabled.png"), editor_.image(decay ? "IconEnabledOnBlue.png" : "IconEnabledOn.png"));
            editor_.bind(*enable_, state->index());
        } else {
            editor_.unbind(*enable_);
        }
    }
    // The shape menu lists the shapes of the band's EQ with that EQ's icons.
    const int shapeIndex = shape != nullptr ? shape->index() : -1;
    if (shapeIndex != boundShape_) {
        boundShape_ = shapeIndex;
        editor_.unbind(*shape_);
        shape_->clearItems();
        if (shape != nullptr) {
            // One icon per integer value, from minimum to maximum: a range 0..4 gives 5 items,
            // each kButton wide.
            shape_->setItemImages(editor_.image(decay ? "ShapeDecayIconsOff.png" : "ShapeEQIconsOff.png"),
                int(shape->maximum() - shape->minimum()) + 1, kButton);
            // Image mode: the button shows the current shape's icon; the names are the items' help.
            for (int i = int(shape->minimum()); i <= int(shape->maximum()); ++i)
                shape_->setItemHelp(i - int(shape->minimum()), shape->valueText(float(i)));
            editor_.bind(*shape_, shapeIndex);
        }
    }
    AbstractPluginParameter* slope = b != nullptr && b->isCut() ? b->parameter(Curve::SlopeChannel) : nullptr;
    const bool slopeShown = slope != nullptr;
    // The menu is rebuilt only when the slope parameter is not bound to exactly this one control,
    // for example after switching to another cut band. Otherwise its items and binding stay as
    // they are.
    if (slopeShown && editor_.controlsOf(slope->index()) != std::vector<gui::ValueControl*> { slope_ }) {
        editor_.unbind(*slope_);
        slope_->clearItems();
        for (int i = int(slope->minimum()); i <= int(slope->maximum()); ++i)
            slope_->addItem(slope->valueText(float(i)));
        editor_.bind(*slope_, slope->index());
    } else if (!slopeShown) {
        editor_.unbind(*slope_);
    }
    // refresh reads this visibility to size the row.
    slope_->visible = slopeShown;
}

// Lets the base class update the value lines, then rebinds to the band (null while hidden). It
// then sizes the panel to hold the lines and the button row, and moves it next to the band's
// handle.
void Panel::refresh()
{
    ReverbParameterValueDisplay::refresh();
    Curve* b = visible.value() ? band() : nullptr;
    rebind(b);
    if (b == nullptr || enable_ == nullptr)
        return;
    // The value lines on top, the row of buttons below them.
    float linesBottom = kPad;
    // Starting at kPad gives a panel without lines its top padding.
    for (int i = 0; i < lineCount(); ++i)
        linesBottom = std::max(linesBottom, lineRect(i).bottom);
    // Three buttons and two gaps, plus the slope width and one more gap when it is shown. The
    // width is the largest of kMinWidth, the current width, and the row plus padding on both
    // sides.
    const float rowWidth = 3 * kButton + 2 * kGap + (slope_->visible.value() ? kSlopeWidth + kGap : 0.0f);
    const float w = std::max({ kMinWidth, width(), rowWidth + 2 * kPad });
    const float h = std::max(kMinHeight, linesBottom + kGap + kButton + kPad);
    // The row sits at the bottom edge, so any extra height from kMinHeight opens space above it.
    // Delete is right-aligned.
    const float rowTop = h - kPad - kButton;
    enable_->setPosition({ kPad, rowTop });
    shape_->setPosition({ kPad + kButton + kGap, rowTop });
    slope_->setPosition({ kPad + 2 * (kButton + kGap), rowTop + (kButton - kSlopeHeight) / 2 });
    delete_->setPosition({ w - kPad - kButton, rowTop });

    // Beside the handle, on the side with room, inside the display.
    const ReverbDisplay& d = reverbDisplay();
    const gui::Point at = b->handle;
    // Prefers the right of the handle and flips to the left when the panel would pass the
    // display's right edge. With a display 300 wide, w 120 and a handle at x 250, x becomes 250 -
    // clearance - 120.
    float x = at.x + kHandleClearance;
    if (x + w > d.width())
        x = at.x - kHandleClearance - w;
    // The max with 0 keeps the clamp range valid when the panel is wider than the display, pinning
    // it to 0.
    x = std::clamp(x, 0.0f, std::max(d.width() - w, 0.0f));
    // Vertically centred on the handle, clamped to the display the same way.
    const float y = std::clamp(at.y - h * 0.5f, 0.0f, std::max(d.height() - h, 0.0f));
    // The origin is rounded to whole pixels, and w and h are added to the rounded origin.
    setFrame({ std::round(x), std::round(y), std::round(x) + w, std::round(y) + h });
    invalidateAll();
}

// Copies the current band's enable value to every other selected, in-use band whose value differs.
void Panel::enableSelection()
{
    // The button switches the current band; every other selected band follows it.
    Curve* b = band();
    if (b == nullptr)
        return;
    const float state = b->value(Curve::EnableChannel);
    ReverbDisplay& d = reverbDisplay();
    bool others = false;
    for (int i = 0; i < d.bandCount(); ++i) {
        Curve& other = d.band(i);
        if (&other != b && other.selected && other.inUse() && other.value(Curve::EnableChannel) != state) {
            d.setChannel(other, Curve::EnableChannel, state);
            others = true;
        }
    }
    // One commit for the whole batch; nothing is committed when no other band changed.
    if (others)
        d.commit();
}

// Paints nothing without a band.
void Panel::paint(gui::Canvas& canvas)
{
    Curve* b = band();
    if (b == nullptr)
        return;
    const gui::Rect r { 0, 0, width(), height() };
    // Falls back to a translucent dark fill when the background image is missing or zero-width;
    // kCap keeps its rounded ends unstretched.
    if (gui::Bitmap* back = editor_.image("EQParameterDisplay.png"); back != nullptr && back->logicalWidth() > 0)
        canvas.drawSliced(*back, back->logicalBounds(), r, 255, kCap);
    else
        canvas.fillRect(r, gui::Color(12, 18, 26, 220));
    const bool decay = b->group == ReverbDisplay::kDecayGroup;
    if (gui::Bitmap* border
        = editor_.image(decay ? "EQParameterDisplayDecayBorder.png" : "EQParameterDisplayEQBorder.png");
        border != nullptr && border->logicalWidth() > 0)
        canvas.drawSliced(*border, border->logicalBounds(), r, 255, kCap);
    // Lines are drawn at x 0, each at its own rect's top.
    for (int i = 0; i < lineCount(); ++i)
        drawLine(canvas, i, 0.0f, lineRect(i).top);
}

} // namespace editor
