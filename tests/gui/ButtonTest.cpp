// Buttons and selectors through the root's entry points: toggles (momentary, onValue), radio groups,
// select buttons and their menus, image select grids, popup panels in each mode, and the A/B button.

#include "ControlsFixture.h"

#include "gui/ABButton.h"
#include "gui/Canvas.h"
#include "gui/ImageSelectButton.h"
#include "gui/Knob.h"
#include "gui/PopupButton.h"
#include "gui/SelectButton.h"
#include "gui/ToggleButton.h"

#include <gtest/gtest.h>

#include <memory>

using gui::Point;
using testui::ControlsFixture;

namespace {

template <class T> std::unique_ptr<T> place(ControlsFixture& f, gui::Point at, gui::Button::Style* style)
{
    auto b = std::make_unique<T>(f.ui, style);
    b->setPosition(at);
    b->parent = &f.root;
    return b;
}

} // namespace

TEST(Button, VisualStatesFollowThePointer)
{
    ControlsFixture f;
    auto b = place<gui::Button>(f, { 10, 10 }, &f.art.button);
    f.root.move({ 20, 20 }, 0);
    EXPECT_EQ(b->visualState(), gui::Button::Hover);
    f.press({ 20, 20 });
    EXPECT_EQ(b->visualState(), gui::Button::Pressed);
    f.moveAfter({ 150, 150 }, 10);
    EXPECT_EQ(b->visualState(), gui::Button::Normal) << "the pressed look follows the pointer out";
    f.moveAfter({ 20, 20 }, 10);
    EXPECT_EQ(b->visualState(), gui::Button::Pressed);
    testui::Count clicks(b->onClicked);
    f.release({ 20, 20 });
    EXPECT_EQ(clicks.n, 1);
    EXPECT_EQ(b->visualState(), gui::Button::Hover);
    EXPECT_FALSE(b->gestureActive());

    b->buttonStyle = gui::Button::HoldPressed;
    f.press({ 20, 20 });
    f.moveAfter({ 150, 150 }, 10);
    EXPECT_EQ(b->visualState(), gui::Button::Pressed);
    f.release({ 150, 150 });
    EXPECT_EQ(b->visualState(), gui::Button::Normal);
}

TEST(ToggleButton, ClicksMomentaryAndOnValue)
{
    ControlsFixture f;
    auto t = place<gui::ToggleButton>(f, { 10, 10 }, &f.art.button);
    f.click({ 20, 20 });
    EXPECT_TRUE(t->selected);
    EXPECT_EQ(t->value.value(), 1);
    f.click({ 20, 20 });
    EXPECT_FALSE(t->selected);
    EXPECT_EQ(t->value.value(), 0);

    t->momentary = true;
    f.click({ 20, 20 }); // a quick click latches
    EXPECT_TRUE(t->selected);
    f.click({ 20, 20 });
    EXPECT_FALSE(t->selected);
    f.press({ 20, 20 }); // held for more than half a second
    EXPECT_TRUE(t->selected);
    f.ui.now += 600;
    f.release({ 20, 20 });
    EXPECT_FALSE(t->selected);
    EXPECT_EQ(t->value.value(), 0);

    auto two = place<gui::ToggleButton>(f, { 100, 10 }, &f.art.button);
    two->maximum = 2;
    two->onValue = 2;
    two->value = 1;
    EXPECT_TRUE(two->selected) << "any value above 0";
    f.click({ 110, 20 });
    EXPECT_EQ(two->value.value(), 0);
    f.click({ 110, 20 });
    EXPECT_EQ(two->value.value(), 2);
}

TEST(ToggleButton, RadioGroup)
{
    ControlsFixture f;
    auto owner = place<gui::ToggleButton>(f, { 10, 200 }, &f.art.button);
    owner->maximum = 12;
    owner->minimum = 10;
    std::vector<std::unique_ptr<gui::Button>> partners;
    for (int i = 0; i < 3; ++i) {
        partners.push_back(place<gui::Button>(f, { 10.0f + 70.0f * float(i), 10 }, &f.art.button));
        owner->addRadioPartner(*partners.back());
    }
    f.click({ 160, 20 });
    EXPECT_EQ(owner->value.value(), 12);
    EXPECT_TRUE(partners[2]->selected);
    EXPECT_FALSE(partners[0]->selected);
    f.click({ 20, 20 });
    EXPECT_EQ(owner->value.value(), 10);
    EXPECT_TRUE(partners[0]->selected);
    owner->visible = false;
    EXPECT_FALSE(partners[1]->visible) << "partners follow the owner's visibility";
    partners[1].reset(); // a destroyed partner leaves the group
    EXPECT_EQ(owner->radioPartners().size(), 2u);
    owner.reset();
    f.click({ 20, 20 }); // no owner any more: nothing happens
}

TEST(SelectButton, MenuLabelTicksAndWheel)
{
    ControlsFixture f;
    auto s = place<gui::SelectButton>(f, { 10, 10 }, &f.art.button);
    s->addItem("Small");
    s->addItem("Medium");
    s->addItem("Large", "", "More");
    s->addItem("Huge", "", "More");
    s->labelPrefix = "Size: ";
    EXPECT_EQ(s->maximum.value(), 3);
    EXPECT_EQ(s->text(), "Size: Small");

    f.platform.menuCommand = 0;
    testui::Count clicks(s->onClicked);
    f.press({ 20, 20 });
    auto* menu = f.platform.lastMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->lastEntries.size(), 3u);
    EXPECT_TRUE(menu->lastEntries[0].ticked);
    EXPECT_EQ(menu->lastEntries[2].text, "More");
    EXPECT_EQ(menu->lastEntries[2].children.size(), 2u);
    EXPECT_EQ(s->value.value(), 0) << "dismissed";
    f.release({ 20, 20 });

    menu->nextText = "Huge";
    f.click({ 20, 20 });
    EXPECT_EQ(s->value.value(), 3);
    EXPECT_EQ(s->text(), "Size: Huge");
    EXPECT_EQ(clicks.n, 1);
    EXPECT_TRUE(s->menuRoot().item(2)->ticked) << "the submenu holding the current item is ticked";
    EXPECT_FALSE(s->menuItem(0)->ticked);

    // A disabled current item shows the next enabled item's name (else the one before).
    s->setItemEnabled(3, false);
    EXPECT_EQ(s->text(), "Size: Large");
    s->mixed = true;
    EXPECT_EQ(s->text(), "Size: (Multiple)");
    s->mixed = false;
    s->value = 1;
    s->setItemEnabled(2, false);

    // Scrolling down moves to the next enabled item; past the last nothing changes.
    s->setItemEnabled(3, true);
    f.wheel({ 20, 20 }, -1.0f / 512, -30);
    EXPECT_EQ(s->value.value(), 3) << "skips the disabled item";
    f.wheel({ 20, 20 }, -1.0f / 512, -30);
    EXPECT_EQ(s->value.value(), 3);
    f.endWheel();
    s->value = 7; // outside the items: clamped to the range
    EXPECT_EQ(s->value.value(), 3);
}

TEST(SelectButton, MenuChangedWhileOpen)
{
    ControlsFixture f;
    f.platform.menuAnswersAtOnce = false;
    auto s = place<gui::SelectButton>(f, { 10, 10 }, &f.art.button);
    s->addItem("One");
    s->addItem("Two");
    f.click({ 20, 20 });
    auto* menu = f.platform.lastMenu();
    ASSERT_TRUE(menu->showing());
    s->clearItems();
    s->addItem("Three");
    menu->finish(2);
    EXPECT_EQ(s->value.value(), 0);

    f.click({ 20, 20 });
    ASSERT_TRUE(f.platform.lastMenu()->showing());
    s.reset(); // the button and its menu go while the menu is open
}

TEST(ImageSelectButton, GridChoosesAndClosesOutside)
{
    ControlsFixture f;
    auto b = place<gui::ImageSelectButton>(f, { 10, 10 }, &f.art.button);
    b->setItemImages(f.art.strip.get(), 4, 16);
    b->setItemEnabled(1, false);
    f.press({ 20, 20 });
    ASSERT_TRUE(b->menuOpen());
    auto* menu = b->menuControl();
    EXPECT_EQ(menu->position(), Point(10, 30)) << "below the button";
    f.release({ 20, 20 });
    EXPECT_TRUE(b->menuOpen()) << "the opening press's release keeps it open";
    // Cells: 0, 2, 3 (item 1 disabled), one device pixel apart.
    const gui::Rect third = menu->cellRect(2);
    const Point onThird = menu->toRoot({ third.left + 4, third.top + 4 });
    f.root.move(onThird, 0);
    EXPECT_EQ(menu->hoveredItem(), 2);
    f.click(onThird);
    EXPECT_FALSE(b->menuOpen());
    EXPECT_EQ(b->value.value(), 3);

    f.click({ 20, 20 });
    ASSERT_TRUE(b->menuOpen());
    f.click({ 300, 250 });
    EXPECT_FALSE(b->menuOpen());
    EXPECT_EQ(b->value.value(), 3);
    EXPECT_FALSE(b->tracking());

    // Near the bottom right the grid opens above and moves left.
    b->setPosition({ 380, 280 });
    f.press({ 385, 285 });
    EXPECT_LT(menu->position().y, 280);
    EXPECT_LE(menu->position().x + menu->width(), 400.01f);
    f.release({ 385, 285 });
    b.reset();
}

TEST(ImageSelectButton, WheelStepsThroughTheEnabledItems)
{
    // The button shows an image (no label): the wheel still steps, as on a text select button.
    ControlsFixture f;
    auto b = place<gui::ImageSelectButton>(f, { 10, 10 }, &f.art.button);
    b->setItemImages(f.art.strip.get(), 4, 16);
    b->setItemEnabled(2, false);
    testui::RecordingListener listener;
    b->setListener(&listener);
    struct Case
    {
        float step;
        int expected;
    };
    const Case cases[] = {
        { -1.0f / 512, 1 }, // down: the next item
        { -1.0f / 512, 3 }, // skips the disabled item
        { -1.0f / 512, 3 }, // past the last: no change
        { 1.0f / 512, 1 }, // up, skipping back over it
        { 1.0f / 512, 0 },
        { 1.0f / 512, 0 },
    };
    for (const Case& c : cases) {
        f.wheel({ 20, 20 }, c.step, c.step * 30 * 512);
        EXPECT_EQ(b->value.value(), c.expected) << c.step;
    }
    f.endWheel();
    EXPECT_EQ(listener.phases[0], 1) << "one gesture for the whole wheel";
    EXPECT_EQ(listener.phases[2], 1);
    EXPECT_FALSE(b->menuOpen());
}

TEST(SelectButtons, OneGesturePerChoiceAndNoneForADismissedMenu)
{
    // The host sees one gesture for a choice from a menu, and none for a press that opens a menu
    // which is then dismissed.
    ControlsFixture f;
    auto s = place<gui::SelectButton>(f, { 10, 10 }, &f.art.button);
    s->addItem("One");
    s->addItem("Two");
    testui::RecordingListener textListener;
    s->setListener(&textListener);
    f.platform.menuCommand = 0;
    f.click({ 20, 20 });
    ASSERT_NE(f.platform.lastMenu(), nullptr);
    EXPECT_EQ(textListener.phases[0] + textListener.phases[1] + textListener.phases[2], 0) << "dismissed";
    f.platform.lastMenu()->nextText = "Two";
    f.click({ 20, 20 });
    EXPECT_EQ(s->value.value(), 1);
    EXPECT_EQ(textListener.phases[0], 1);
    EXPECT_EQ(textListener.phases[1], 1);
    EXPECT_EQ(textListener.phases[2], 1);

    auto b = place<gui::ImageSelectButton>(f, { 10, 100 }, &f.art.button);
    b->setItemImages(f.art.strip.get(), 4, 16);
    testui::RecordingListener gridListener;
    b->setListener(&gridListener);
    f.click({ 20, 110 });
    ASSERT_TRUE(b->menuOpen());
    f.click({ 300, 250 }); // outside: closes
    EXPECT_FALSE(b->menuOpen());
    EXPECT_EQ(gridListener.phases[0] + gridListener.phases[1] + gridListener.phases[2], 0) << "dismissed";
    f.press({ 20, 110 });
    const gui::Rect cell = b->menuControl()->cellRect(3);
    const Point onCell = b->menuControl()->toRoot({ cell.left + 4, cell.top + 4 });
    f.root.move(onCell, gui::LeftButtonHeld);
    f.release(onCell); // press, drag onto an item and let go
    EXPECT_FALSE(b->menuOpen());
    EXPECT_EQ(b->value.value(), 3);
    EXPECT_EQ(gridListener.phases[0], 1);
    EXPECT_EQ(gridListener.phases[1], 1);
    EXPECT_EQ(gridListener.phases[2], 1);
}

TEST(ImageSelectButton, TextMode)
{
    // Named items: the button shows the label, and the grid is at least as wide as the button; without
    // images each cell shows a name and is as wide as the widest name plus the extra width. The test
    // text advances 4 pixels a character and is 12 high.
    struct Case
    {
        const char* title;
        gui::Orientation orientation;
        bool images;
        const char* longest;
        float buttonWidth;
        float cellWidth;
        float menuWidth;
    };
    const Case cases[] = {
        { "names in a column narrower than the button", gui::Orientation::Vertical, false, "1/16", 60, 60, 60 },
        { "wide names in a column", gui::Orientation::Vertical, false, "Sixteenth note", 60, 66, 66 },
        { "images in a column", gui::Orientation::Vertical, true, "Sixteenth note", 60, 60, 60 },
        // Three cells of 26 and two lines: 80, widened by 40 shared between the cells.
        { "names in a row narrower than the button", gui::Orientation::Horizontal, false, "1/16", 120, 26 + 40.0f / 3,
            120 },
        { "wide names in a row", gui::Orientation::Horizontal, false, "Sixteenth note", 60, 66, 66 * 3 + 2 },
        { "images in a row", gui::Orientation::Horizontal, true, "Sixteenth note", 60, 16 + 10.0f / 3, 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ControlsFixture f;
        auto b = place<gui::ImageSelectButton>(f, { 10, 10 }, &f.art.button);
        b->setSize({ c.buttonWidth, b->height() });
        if (c.images)
            b->setItemImages(f.art.strip.get(), 3, 16);
        b->gridOrientation = c.orientation;
        b->extraWidth = 10;
        b->labelPrefix = "Sync ";
        b->addItem("Free");
        b->addItem("1/4", "Quarter");
        b->addItem(c.longest);
        EXPECT_TRUE(b->textMode());
        EXPECT_EQ(b->maximum.value(), 2);
        EXPECT_EQ(b->text(), "Sync Free");

        f.click({ 20, 20 });
        ASSERT_TRUE(b->menuOpen());
        auto* menu = b->menuControl();
        EXPECT_FLOAT_EQ(menu->cellRect(0).width(), c.cellWidth);
        EXPECT_FLOAT_EQ(menu->width(), c.menuWidth);
        EXPECT_GE(menu->width(), b->width());
        EXPECT_FLOAT_EQ(menu->cellRect(0).height(), c.images ? 16.0f : 12.0f);

        const gui::Rect second = menu->cellRect(1);
        f.click(menu->toRoot({ second.left + 2, second.top + 2 }));
        EXPECT_FALSE(b->menuOpen());
        EXPECT_EQ(b->value.value(), 1);
        EXPECT_EQ(b->text(), "Sync Quarter") << "the button shows the item's label";

        f.wheel({ 20, 20 }, -1.0f / 512, -30);
        f.endWheel();
        EXPECT_EQ(b->value.value(), 2);
    }
}

TEST(PopupButton, ClickHoverAndModalPanels)
{
    ControlsFixture f;
    gui::Control panel(f.ui);
    panel.setFrame({ 100, 100, 200, 160 });
    panel.parent = &f.root;
    auto p = place<gui::PopupButton>(f, { 10, 10 }, &f.art.button);
    p->setPanel(&panel);
    EXPECT_EQ(panel.opacity.value(), 0);

    // Click toggles.
    f.click({ 20, 20 });
    EXPECT_TRUE(p->isOpen());
    EXPECT_EQ(panel.opacity.value(), 255);
    f.click({ 20, 20 });
    EXPECT_FALSE(p->isOpen());

    // Hover: less than 150 ms does not open; resting does; the panel keeps it open; a click pins.
    p->popupBehavior = gui::PopupButton::Hover;
    f.root.move({ 20, 20 }, 0);
    f.ui.advance(100);
    f.root.move({ 300, 20 }, 0);
    f.ui.advance(300);
    EXPECT_FALSE(p->isOpen());
    f.root.move({ 20, 20 }, 0);
    f.ui.advance(200);
    EXPECT_TRUE(p->isOpen());
    EXPECT_TRUE(p->highlighted);
    f.root.move({ 150, 130 }, 0); // into the panel
    f.ui.advance(300);
    EXPECT_TRUE(p->isOpen());
    f.root.move({ 300, 280 }, 0);
    f.ui.advance(300);
    EXPECT_FALSE(p->isOpen());
    f.root.move({ 20, 20 }, 0);
    f.click({ 20, 20 });
    EXPECT_TRUE(p->pinned());
    f.root.move({ 300, 280 }, 0);
    f.ui.advance(300);
    EXPECT_TRUE(p->isOpen()) << "pinned";
    f.click({ 20, 20 }); // unpinned: an ordinary hover panel again
    EXPECT_FALSE(p->pinned());
    f.root.move({ 300, 280 }, 0);
    f.ui.advance(300);
    EXPECT_FALSE(p->isOpen());

    // Modal: a press outside the panel closes it and reaches the control beneath.
    p->popupBehavior = gui::PopupButton::Modal;
    auto beneath = std::make_unique<gui::Control>(f.ui);
    beneath->setFrame({ 300, 200, 380, 280 });
    beneath->parent = &f.root;
    testui::Count presses(beneath->onMouseDown);
    f.click({ 20, 20 });
    ASSERT_TRUE(p->isOpen());
    ASSERT_NE(p->modalBackground(), nullptr);
    f.click({ 150, 130 }); // on the panel: stays open
    EXPECT_TRUE(p->isOpen());
    f.click({ 340, 240 });
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(presses.n, 1);
    f.ui.advance(20);
    EXPECT_EQ(panel.parentControl(), &f.root);
    p.reset();
}

TEST(PopupButton, DraggingOnTheButtonAdjustsTheItem)
{
    ControlsFixture f;
    gui::Control panel(f.ui);
    panel.setFrame({ 100, 100, 200, 160 });
    panel.parent = &f.root;
    gui::Knob knob(f.ui, &f.art.knob);
    knob.setPosition({ 10, 10 });
    knob.parent = &panel;
    auto p = place<gui::PopupButton>(f, { 10, 10 }, &f.art.button);
    p->popupBehavior = gui::PopupButton::Hover;
    p->setPanel(&panel);
    p->addItem(knob, { 0, 0, 60, 20 });

    f.root.move({ 20, 20 }, 0);
    f.press({ 20, 20 });
    EXPECT_TRUE(p->isOpen());
    f.moveAfter({ 20, 18 }, 10);
    EXPECT_EQ(knob.value.value(), 0) << "within the 4-pixel threshold";
    f.moveAfter({ 20, 0 }, 10); // 20 pixels up, fast
    EXPECT_EQ(knob.value.value(), 4096 * 20 / 200);
    f.release({ 20, 0 });
    EXPECT_FALSE(knob.gestureActive());
    EXPECT_FALSE(p->pinned()) << "a drag is not a click";

    // The wheel over the item's rectangle turns the knob.
    f.wheel({ 20, 20 }, 1.0f / 512, 30);
    EXPECT_EQ(knob.value.value(), 409 + 8);
    f.endWheel();

    // Ctrl on the item's rectangle resets the item at once.
    f.press({ 20, 20 }, gui::CtrlKey);
    EXPECT_EQ(knob.value.value(), 0);
    f.release({ 20, 20 }, gui::CtrlKey);
}

TEST(ABButton, DrawsTheActiveLetterStronger)
{
    ControlsFixture f;
    auto ab = place<gui::ABButton>(f, { 10, 10 }, &f.art.button);
    ab->setText("A/B");
    gui::Bitmap target(&f.ui.backing());
    target.setLogicalSize(400, 300);
    target.clear();
    gui::Canvas canvas(&target);
    canvas.setClip(target.logicalBounds());
    f.root.paintTree(canvas);
    // Fake text: 4 pixels per character; the label is centred in the 60-wide button.
    auto alphaAt = [&](float x) { return target.getPixel({ x, 20 }).alpha; };
    const float left = 10 + (60 - 12) / 2.0f;
    const gui::Color a = target.getPixel({ left + 1, 20 });
    const gui::Color b = target.getPixel({ left + 9, 20 });
    EXPECT_GT(int(a.red), int(b.red)) << "state 0: A bright, B dim";
    ab->state = 1;
    target.clear();
    f.root.paintTree(canvas);
    const gui::Color a1 = target.getPixel({ left + 1, 20 });
    const gui::Color b1 = target.getPixel({ left + 9, 20 });
    EXPECT_LT(int(a1.red), int(b1.red));
    (void)alphaAt;
}

TEST(PopupButton, QuietPeriodAfterAMenuChoice)
{
    ControlsFixture f;
    gui::Control panel(f.ui);
    panel.setFrame({ 100, 100, 200, 160 });
    panel.parent = &f.root;
    auto p = place<gui::PopupButton>(f, { 100, 10 }, &f.art.button);
    p->popupBehavior = gui::PopupButton::Hover;
    p->setPanel(&panel);
    auto s = place<gui::SelectButton>(f, { 10, 10 }, &f.art.button);
    s->addItem("One");
    s->addItem("Two");
    f.platform.menuCommand = 2;
    f.click({ 20, 20 });
    ASSERT_EQ(s->value.value(), 1);
    EXPECT_TRUE(f.ui.inQuietPeriod());
    // Passing over the popup button right after the choice opens nothing...
    f.root.move({ 110, 20 }, 0);
    f.ui.advance(160);
    EXPECT_FALSE(p->isOpen());
    // ...until the quiet period (200 ms after the first movement) is over and the hover delay ran again.
    f.ui.advance(200);
    EXPECT_FALSE(f.ui.inQuietPeriod());
    EXPECT_TRUE(p->isOpen());
}
