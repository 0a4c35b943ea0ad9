/*
 * Builds the EQ editor's context menu once, then reshapes it each time it opens. buildMenu adds
 * every entry, keeps pointers to them in items_ and wires the fixed handlers. prepareMenu records
 * the band the menu was opened on in menuTarget_ (null for empty space), sets each entry's
 * visibility and enabled state, rebuilds the Shape and Slope submenus, and then decides which
 * separators show. openMenu runs prepareMenu before showing the popup, so handlers that read
 * menuTarget_ act on the band just clicked. Band changes go through setChannel and are followed by
 * one commit.
 */
#include "editor/EQController.h"

#include "gui/Canvas.h"
#include "gui/MessageBox.h"
#include "gui/UserInterface.h"
#include "params/AbstractPluginParameter.h"

#include <cmath>
#include <functional>

using gui::Curve;
using params::AbstractPluginParameter;
using params::ItemEnableState;
using support::NotifyEvent;

namespace editor {

// ---- Context menu

void EQController::buildMenu()
{
    // Each entry's address is kept in items_ so that prepareMenu and the handlers can change that
    // entry later.
    auto add = [this](const char* text) { return &menu_.add(text); };
    items_.selectAll = add("Select All");
    items_.selectDisabled = add("Select Disabled");
    // The "-" entries split the menu into groups; prepareMenu's last pass shows a separator only
    // between groups that have visible entries.
    items_.separators.push_back(add("-"));
    items_.enable = add("Disable");
    items_.hidden.push_back(add("Invert Gain"));
    items_.hidden.push_back(add("Disable Dynamics"));
    items_.hidden.push_back(add("Make Dynamic"));
    items_.hidden.push_back(add("Make Spectral"));
    items_.separators.push_back(add("-"));
    items_.shape = add("Shape");
    items_.slope = add("Slope");
    items_.hidden.push_back(add("Stereo Placement"));
    items_.hidden.push_back(add("Speakers"));
    items_.hidden.push_back(add("Reset Placement/Speakers"));
    items_.hidden.push_back(add("Gain-Q Interaction"));
    items_.separators.push_back(add("-"));
    items_.cut = add("Cut");
    items_.copy = add("Copy");
    items_.paste = add("Paste");
    items_.separators.push_back(add("-"));
    items_.hidden.push_back(add("Split"));
    items_.remove = add("Delete");
    items_.removeDisabled = add("Delete Disabled");
    // The entries in hidden get no handler and nothing in this file makes them visible, so they
    // never show and never cause a separator to appear.
    for (gui::MenuItem* item : items_.hidden)
        item->visible = false;

    // Wraps a plain callback as a handler on the entry's chosen event and ignores the event's
    // pointer argument.
    auto on = [](gui::MenuItem* item, std::function<void()> f) {
        item->chosen.addHandler(NotifyEvent::function([f](void*) { f(); }));
    };
    // Selects every band in use and deselects the unused ones, then drops the explicit current
    // band so chooseCurrentFromSelection picks a new one from the selection.
    on(items_.selectAll, [this] {
        for (auto& b : bands_)
            b->selected = b->inUse();
        explicitCurrent_ = false;
        chooseCurrentFromSelection();
        invalidateAll();
    });
    // Replaces the selection with the disabled bands that are in use and leaves the current band
    // as it is.
    on(items_.selectDisabled, [this] {
        for (auto& b : bands_)
            b->selected = b->inUse() && !b->enabled();
        invalidateAll();
    });
    on(items_.enable, [this] {
        Curve* t = menuTarget_;
        // With a target, the new state is the opposite of the target's state. The loop changes the
        // target, and also every selected band when the target is selected too. For example, a
        // disabled, selected target with two other selected bands enables all three, but an
        // unselected target toggles only itself.
        const bool enable = t != nullptr ? !t->enabled() : true;
        for (auto& b : bands_)
            if (b->inUse() && (b.get() == t || (b->selected && (t == nullptr || t->selected))))
                setChannel(*b, Curve::EnableChannel,
                    static_cast<float>(enable ? ItemEnableState::Enabled : ItemEnableState::Disabled));
        commit();
    });
    on(items_.cut, [this] {
        // The clipboard text is taken from menuTarget_ before deleteBands removes the bands it
        // describes.
        userInterface().platform().writeClipboardText(copyText(menuTarget_));
        deleteBands(menuTarget_);
    });
    on(items_.copy, [this] { userInterface().platform().writeClipboardText(copyText(menuTarget_)); });
    on(items_.paste, [this] {
        // pasteText reports failure with false, and the user then gets an information box instead
        // of nothing happening.
        if (!pasteText(userInterface().platform().readClipboardText()))
            userInterface().platform().messageBox("Could not paste EQ band", gui::MessageBoxInformation, nullptr);
    });
    on(items_.remove, [this] { deleteBands(menuTarget_); });
    // Disabled bands in use are removed by setting their enable channel to Unused; they stay in
    // bands_.
    on(items_.removeDisabled, [this] {
        for (auto& b : bands_)
            if (b->inUse() && !b->enabled())
                setChannel(*b, Curve::EnableChannel, static_cast<float>(ItemEnableState::Unused));
        commit();
    });
}

// Adapts the menu to the band it opens on; target may be null.
void EQController::prepareMenu(Curve* target)
{
    menuTarget_ = target;
    bool anyDisabled = false;
    for (auto& b : bands_)
        anyDisabled = anyDisabled || (b->inUse() && !b->enabled());
    // Whole-selection entries show only when the menu opens on empty space, where they apply to no
    // particular band.
    items_.selectAll->visible = target == nullptr;
    items_.selectDisabled->visible = target == nullptr && anyDisabled;
    items_.enable->visible = target != nullptr && target->inUse();
    // The label names the action, so an enabled band offers "Disable".
    if (target != nullptr)
        items_.enable->text = target->enabled() ? std::string("Disable") : std::string("Enable");
    items_.shape->visible = target != nullptr;
    // Slope shows only for a cut band whose slope channel is bound.
    items_.slope->visible = target != nullptr && target->bound(Curve::SlopeChannel) && target->isCut();
    // Cut and Copy stay visible but are greyed out when there is no target, while Delete is
    // hidden.
    items_.cut->enabled = target != nullptr;
    items_.copy->enabled = target != nullptr;
    items_.remove->visible = target != nullptr;
    items_.removeDisabled->visible = target == nullptr && anyDisabled;

    // The submenus are rebuilt each time because their handlers capture this target and the option
    // index.
    items_.shape->clear();
    items_.slope->clear();
    if (target != nullptr) {
        if (AbstractPluginParameter* p = target->parameter(Curve::ShapeChannel)) {
            // Options run from 0 to the parameter's maximum after rounding, and each one is
            // labelled with the parameter's own value text. For example, a maximum of 3.0 gives
            // four options, 0 to 3, and the option equal to the rounded current value is ticked.
            const int items = static_cast<int>(std::lround(p->maximum())) + 1;
            for (int i = 0; i < items; ++i) {
                gui::MenuItem& item = items_.shape->add(p->valueText(static_cast<float>(i)));
                item.ticked = static_cast<int>(std::lround(p->value())) == i;
                item.chosen.addHandler(NotifyEvent::function([this, target, i](void*) {
                    // A shape applies to the target and, when the target is selected, to every
                    // selected band in the same group; a slope applies to the target only.
                    for (auto& b : bands_)
                        if (b.get() == target || (target->selected && b->selected && b->group == target->group))
                            setChannel(*b, Curve::ShapeChannel, static_cast<float>(i));
                    commit();
                }));
            }
        }
        if (AbstractPluginParameter* p = target->parameter(Curve::SlopeChannel)) {
            const int items = static_cast<int>(std::lround(p->maximum())) + 1;
            for (int i = 0; i < items; ++i) {
                gui::MenuItem& item = items_.slope->add(p->valueText(static_cast<float>(i)));
                item.ticked = static_cast<int>(std::lround(p->value())) == i;
                item.chosen.addHandler(NotifyEvent::function([this, target, i](void*) {
                    setChannel(*target, Curve::SlopeChannel, static_cast<float>(i));
                    commit();
                }));
            }
        }
    }
    // Separators show only between visible groups.
    const int n = menu_.size();
    bool seenVisible = false;
    gui::MenuItem* pending = nullptr;
    for (int i = 0; i < n; ++i) {
        gui::MenuItem* item = menu_.item(i);
        if (item->isSeparator()) {
            item->visible = false;
            if (seenVisible && pending == nullptr)
                pending = item;
            continue;
        }
        // Invisible entries neither show nor clear the pending separator.
        if (!item->visible.value())
            continue;
        if (pending != nullptr)
            pending->visible = true;
        pending = nullptr;
        seenVisible = true;
    }
}

void EQController::openMenu(const gui::Point& point, Curve* target)
{
    prepareMenu(target);
    // The popup is created on the first opening and reused after that. If the platform gives none,
    // nothing is shown, but menuTarget_ and the items are already updated.
    if (!popup_)
        popup_ = userInterface().platform().newPopupMenu(userInterface());
    if (popup_)
        popup_->show(toRoot(point), &menu_);
}

} // namespace editor
