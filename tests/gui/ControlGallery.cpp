/*
 * Builds a fixed set of controls, each set into a chosen visual state, on one root control, and
 * paints them. Both constructors end in build. build sizes the root, creates each control, places
 * it and parents it to the root or to the bar, and keeps it alive in controls_. Only the fixture
 * constructor owns the art the controls draw with. A knob, the size selector and the framed label
 * are kept as raw pointers for the accessors. paint clips to the gallery size, paints the root's
 * tree and clears its dirty area.
 */
#include "ControlGallery.h"

#include "gui/ABButton.h"
#include "gui/Canvas.h"
#include "gui/ControlBar.h"
#include "gui/FlexibleControl.h"
#include "gui/ImageSelectButton.h"
#include "gui/Label.h"
#include "gui/SelectButton.h"
#include "gui/ToggleButton.h"

namespace gallery {

namespace {

// Controls shown in a state that otherwise needs the pointer on them.
class ShownKnob : public gui::Knob
{
public:
    using Knob::Knob;
    // Forces the hover part and the rollover level that a pointer would otherwise set.
    void show(int hover, int level)
    {
        setHover(hover);
        rollover().level = level;
    }
};

// Does the same for button types. setVisual and rollover are reached through this-> because B is a
// dependent base, so unqualified names would not be looked up in it.
template <class B> class Shown : public B
{
public:
    using B::B;
    void show(int visual, int level)
    {
        this->setVisual(visual);
        this->rollover().level = level;
    }
};

} // namespace

// ownArt_ is created before build runs and is passed to it by reference. It is declared before
// controls_, so the controls are destroyed before the art they draw with.
Gallery::Gallery(testui::ControlsFixture& f)
    : root_(f.root)
    , ownArt_(std::make_unique<ProductArt>(f.ui))
{
    build(f.ui, *ownArt_);
}

// Borrows the caller's art, which must outlive the gallery. ownArt_ stays empty here.
Gallery::Gallery(gui::UserInterface& ui, gui::RootControl& root, ProductArt& art)
    : root_(root)
{
    build(ui, art);
}

void Gallery::build(gui::UserInterface& ui, ProductArt& art)
{
    gui::RootControl& root = root_;
    root.setFrame({ 0, 0, kWidth, kHeight });
    root.backgroundColor = gui::Color(34, 37, 43, 255);
    // add positions a control, parents it to the root and hands ownership to controls_. The
    // returned reference stays valid when the vector grows, because the vector holds pointers.
    auto add = [&](std::unique_ptr<gui::Control> c, gui::Point at) -> gui::Control& {
        c->setPosition(at);
        c->parent = &root;
        controls_.push_back(std::move(c));
        return *controls_.back();
    };

    // Knobs: normal, hovered, pointer on the ring, disabled (showing its default), rollover mid-fade; and
    // the pan ring, turned by its ring.
    const int values[] = { 1000, 2048, 3000, 3500, 500, 2500 };
    // Index 5 uses the ring art and sits apart at x 290. The others step 56 apart from x 8, so
    // index 4 lands at x 232.
    for (int i = 0; i < 6; ++i) {
        auto k = std::make_unique<ShownKnob>(ui, i == 5 ? &art.ringKnob : &art.knob);
        k->value = values[i];
        // ref is taken before the move, so the knob can still be set up after controls_ owns it.
        ShownKnob& ref = *k;
        add(std::move(k), { i == 5 ? 290.0f : 8.0f + 56.0f * float(i), 8 });
        if (i == 0)
            knob_ = &ref;
        if (i == 1)
            ref.show(gui::Knob::OnKnob, 255);
        if (i == 2)
            ref.show(gui::Knob::OnRing, 255);
        if (i == 3) {
            // The disabled knob holds 3500 but is set to show its default of 2048, and it is drawn
            // at opacity 128.
            ref.defaultValue = 2048;
            ref.showDefaultWhenDisabled = true;
            ref.enabled = false;
            ref.opacity = 128;
        }
        if (i == 4)
            ref.show(gui::Knob::Outside, 128);
    }

    // Buttons: normal, hover, pressed, toggled on, disabled.
    const char* names[] = { "Normal", "Hover", "Press", "On", "Off" };
    // Each state is set through ref after the move. The buttons step 63 apart from x 6, value 1 is
    // the toggle's on state, and the last button is disabled and faded.
    for (int i = 0; i < 5; ++i) {
        auto b = std::make_unique<Shown<gui::ToggleButton>>(ui, &art.button);
        b->setText(names[i]);
        auto& ref = *b;
        add(std::move(b), { 6.0f + 63.0f * float(i), 92 });
        if (i == 1)
            ref.show(gui::Button::Hover, 255);
        if (i == 2)
            ref.show(gui::Button::Pressed, 255);
        if (i == 3)
            ref.value = 1;
        if (i == 4) {
            ref.enabled = false;
            ref.opacity = 110;
        }
    }

    // Selectors: mixed, a chosen item, the A/B button in both states, an icon button.
    auto mixed = std::make_unique<gui::SelectButton>(ui, &art.button);
    mixed->addItem("Small");
    mixed->addItem("Large");
    mixed->mixed = true;
    mixed->labelMargin = 2; // room for "(Multiple)" in the real interface font
    add(std::move(mixed), { 6, 118 });
    auto select = std::make_unique<gui::SelectButton>(ui, &art.button);
    select->addItem("S");
    select->addItem("M");
    select->labelPrefix = "Size ";
    select->value = 1;
    // The raw pointer is taken before the move and stays valid while controls_ owns the object.
    select_ = select.get();
    add(std::move(select), { 69, 118 });
    for (int i = 0; i < 2; ++i) {
        auto ab = std::make_unique<gui::ABButton>(ui, &art.button);
        ab->setText("A/B");
        // States 0 and 1 sit side by side at x 132 and x 195.
        ab->state = i;
        add(std::move(ab), { 132.0f + 63.0f * float(i), 118 });
    }
    auto iconButton = std::make_unique<gui::Button>(ui, &art.button);
    // Only the first icon is set; the second is passed as nullptr.
    iconButton->setIcons(art.icon, nullptr);
    iconButton->labelSpacing = 4;
    iconButton->setText("Icon");
    add(std::move(iconButton), { 258, 118 });

    // Labels, lights and two image select buttons: one showing its image, one its item's label (text mode).
    auto plain = std::make_unique<gui::Label>(ui);
    plain->setText("Label");
    plain->segment()->textColor = gui::Color(220, 222, 228, 255);
    add(std::move(plain), { 8, 150 });
    auto framed = std::make_unique<gui::Label>(ui);
    framed->setText("Framed");
    framed->segment()->textColor = gui::Color(220, 222, 228, 255);
    framed->fillColor = gui::Color(60, 66, 78, 255);
    framed->borderColor = gui::Color(120, 130, 150, 255);
    framed_ = framed.get();
    add(std::move(framed), { 40, 146 });
    auto placeholder = std::make_unique<gui::Label>(ui);
    placeholder->setPlaceholder("Name");
    // The text is only spaces, so the label has non-empty text while a placeholder is set.
    placeholder->setText("   ");
    placeholder->segment()->textColor = gui::Color(220, 222, 228, 255);
    add(std::move(placeholder), { 84, 150 });
    // The two segments are addressed by index, each with its own text and colour. textAlpha is set
    // on the label as a whole.
    auto multi = std::make_unique<gui::MultiLabel>(ui, 2);
    multi->setText("Two", 0);
    multi->setText("lines", 1);
    multi->alignment = gui::Alignment::Center;
    multi->segment(0)->textColor = gui::Color(255, 214, 120, 255);
    multi->segment(1)->textColor = gui::Color(220, 222, 228, 255);
    multi->textAlpha = 180;
    add(std::move(multi), { 122, 144 });
    // The first light is left off and the second is turned on, so both states show next to each
    // other.
    add(std::make_unique<gui::Light>(ui, art.light), { 162, 149 });
    auto lit = std::make_unique<gui::Light>(ui, art.light);
    lit->on = true;
    add(std::move(lit), { 178, 149 });
    // Both buttons share the image strip and the menu background. Only the second gets item names,
    // five of them, matching the 5 passed to setItemImages. Their values are 2 and 1.
    for (int i = 0; i < 2; ++i) {
        auto images = std::make_unique<gui::ImageSelectButton>(ui, &art.sync);
        images->setItemImages(art.strip, 5, 22);
        images->setMenuBackground(art.menuBackground);
        if (i == 1)
            for (const char* name : { "Free", "1/4", "1/8", "1/16", "1/32" })
                images->addItem(name);
        images->value = 2 - i;
        add(std::move(images), { 200.0f + 38.0f * float(i), 144 });
    }

    // A bar: a button, a flexible spacer, a label, a spacer of twice the weight, a toggle.
    auto bar = std::make_unique<gui::ControlBar>(ui);
    // At x 6 with width kWidth - 12 = 360, the bar leaves 6 on each side of the 372-wide gallery.
    bar->setFrame({ 0, 0, kWidth - 12, 24 });
    gui::ControlBar& barRef = *bar;
    add(std::move(bar), { 6, 184 });
    barRef.backgroundColor = gui::Color(48, 52, 60, 255);
    barRef.spacing = 4;
    barRef.margin = 2;
    // The bar's children are parented to the bar but stay in their own unique_ptrs until after
    // layoutNow.
    auto barButton = std::make_unique<gui::Button>(ui, &art.button);
    barButton->setText("Bar");
    barButton->parent = &barRef;
    auto s1 = std::make_unique<gui::FlexibleControl>(ui);
    s1->parent = &barRef;
    auto barLabel = std::make_unique<gui::Label>(ui);
    barLabel->setText("Flexible");
    barLabel->segment()->textColor = gui::Color(220, 222, 228, 255);
    barLabel->parent = &barRef;
    auto s2 = std::make_unique<gui::FlexibleControl>(ui);
    s2->weight = 2;
    s2->parent = &barRef;
    auto barToggle = std::make_unique<gui::ToggleButton>(ui, &art.button);
    barToggle->setText("On");
    barToggle->value = 1;
    barToggle->parent = &barRef;
    // Lays out the five children with spacing 4 and margin 2. s2 has weight 2, as the section
    // comment describes.
    barRef.layoutNow();
    // release gives up ownership without deleting, and emplace_back adopts each raw pointer, so
    // each child again has exactly one owner. They are pushed after the bar, so the destructor,
    // which pops from the back, destroys them before it.
    for (auto* c : { static_cast<gui::Control*>(barButton.release()), static_cast<gui::Control*>(s1.release()),
             static_cast<gui::Control*>(barLabel.release()), static_cast<gui::Control*>(s2.release()),
             static_cast<gui::Control*>(barToggle.release()) })
        controls_.emplace_back(c);
}

Gallery::~Gallery()
{
    // Children first (they were added after their bar), then the rest.
    while (!controls_.empty())
        controls_.pop_back();
}

void Gallery::paint(gui::ICanvas& target)
{
    // Clipping to the logical gallery size keeps painting inside 372 x 234, whatever the target's
    // own size.
    gui::Canvas canvas(&target);
    canvas.setClip({ 0, 0, kWidth, kHeight });
    root_.paintTree(canvas);
    // After the dirty area is cleared here, it holds only what is invalidated after this paint.
    root_.clearDirty();
}

} // namespace gallery
