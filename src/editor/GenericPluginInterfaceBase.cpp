/*
 * Implements the editor base. The constructor starts the animator, registers with the core's
 * change notifications and with the user interface, and initialises the undo history and the A/B
 * compare states. Every edit, undo, redo and A/B command then works on the core's state and ends
 * by calling the commandsChanged hook, so the shell can refresh its commands. Core notifications
 * and posted events are routed by their code to virtual hooks that the product editor overrides.
 * Controls made with make live in owned_ and are destroyed newest first by destroyControls, which
 * the destructor calls after removing both listeners.
 */
#include "editor/GenericPluginInterfaceBase.h"

#include "core/Settings.h"
#include "gui/Label.h"
#include "params/AbstractPluginParameter.h"
#include "presets/PresetParameterCollection.h"

#include <algorithm>

using core::CompareStates;
using core::GenericPlugin;
using core::InstanceIdentity;
using core::PluginListener;
using presets::PresetParameterCollection;
using support::NotifyEvent;

namespace editor {

GenericPluginInterfaceBase::GenericPluginInterfaceBase(gui::UserInterface& ui, GenericPlugin& core, EditorHost* host)
    : gui::Control(ui)
    , ControlChangeManager(core)
    , core_(core)
    , host_(host)
    , animator_(std::make_unique<gui::Animator>(ui))
{
    opaque = true;
    animator_->frameRate = kFrameRate;
    animator_->active = true;
    animator_->tick.setHandler(NotifyEvent::function([this] { animationTick(); }));
    // The destructor removes these two listeners again, in reverse order, before any owned control
    // is destroyed.
    core_.changes().addListener(this);
    ui.addListener(this);
    core_.state().undoHistory().initialise();
    core_.state().compareStates().initialise();
    // Each finished control edit records an undo step with its parameter index, so editing a
    // parameter that is also an interface default rewrites that default too.
    editFinished = [this](int index) { recordUndoStep(index); };
}

GenericPluginInterfaceBase::~GenericPluginInterfaceBase()
{
    userInterface().removeListener(this);
    core_.changes().removeListener(this);
    destroyControls();
}

void GenericPluginInterfaceBase::destroyControls()
{
    // Parameter links go before any control does, and the hint pointer is cleared so later hint
    // calls do nothing once the controls are gone.
    unbindAll();
    hintLabel_ = nullptr;
    // Children before their parents: the last made goes first.
    while (!owned_.empty())
        owned_.pop_back();
}

void GenericPluginInterfaceBase::destroy(gui::Control* control)
{
    // Linear search by address: a control that was not made with make is not found and is left
    // alone.
    const auto it = std::find_if(owned_.begin(), owned_.end(), [control](const auto& c) { return c.get() == control; });
    if (it != owned_.end())
        owned_.erase(it);
}

bool GenericPluginInterfaceBase::canUndo() const
{
    return core_.state().undoHistory().undoCount() > 0;
}

bool GenericPluginInterfaceBase::canRedo() const
{
    return core_.state().undoHistory().redoCount() > 0;
}

void GenericPluginInterfaceBase::undo()
{
    // Undo with an empty history does nothing, but commandsChanged still runs so the shell's
    // command state is refreshed.
    if (canUndo())
        core_.state().undoHistory().undo();
    commandsChanged();
}

void GenericPluginInterfaceBase::redo()
{
    if (canRedo())
        core_.state().undoHistory().redo();
    commandsChanged();
}

void GenericPluginInterfaceBase::switchAB()
{
    CompareStates& states = core_.state().compareStates();
    // The current slot is 0 or 1, so 1 - current picks the other one: 0 becomes 1 and 1 becomes 0.
    const int32_t other = 1 - states.current();
    states.select(other);
    // Restoring the other slot's snapshot changes the parameters, and the switch is then recorded
    // as its own undo step.
    core_.state().restoreSnapshot(states.slot(other));
    recordUndoStep();
}

void GenericPluginInterfaceBase::copyAB()
{
    core_.state().compareStates().copyToOther();
    commandsChanged();
}

void GenericPluginInterfaceBase::recordUndoStep(int index)
{
    core_.state().undoHistory().record();
    core_.state().compareStates().setChanged();
    // An index of -1 means no single parameter was edited, so the interface-defaults check is
    // skipped.
    if (index >= 0) {
        const PresetParameterCollection& defaults = core_.presetSession().interfaceSettings();
        // Scans the interface-settings collection and saves the default once for each entry whose
        // parameter index matches.
        for (int i = 0; i < defaults.size(); ++i)
            if (defaults.parameter(i)->index() == index)
                core_.presetSession().saveInterfaceDefault(index);
    }
    commandsChanged();
}

std::string GenericPluginInterfaceBase::substitutePluginName(std::string text, const std::string& name)
{
    static const std::string kKey = "$plugin";
    // The search resumes after the inserted name, so a name that itself contains "$plugin" is
    // never expanded again; for example, "$plugin by $plugin" with the name "X" gives "X by X".
    for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + name.size()))
        text.replace(at, kKey.size(), name);
    return text;
}

void GenericPluginInterfaceBase::showHint(const std::string& text, bool forced, bool place)
{
    if (hintLabel_ == nullptr)
        return;
    // forced only overrides the user's interactive-help setting; empty text and MIDI learn mode
    // still hide the hint.
    const bool allowed = forced || InstanceIdentity::sharedSettings().showInteractiveHelp.value();
    if (text.empty() || !allowed || inMidiLearnMode()) {
        hideHint();
        return;
    }
    hintLabel_->setText(substitutePluginName(text, core_.info().name));
    if (place)
        hintLabel_->setPosition(hintPosition());
    hintLabel_->visible = true;
}

void GenericPluginInterfaceBase::hideHint()
{
    if (hintLabel_ != nullptr)
        hintLabel_->visible = false;
}

bool GenericPluginInterfaceBase::hintShown() const
{
    return hintLabel_ != nullptr && hintLabel_->visible.value();
}

std::string GenericPluginInterfaceBase::hintText() const
{
    return hintLabel_ != nullptr ? hintLabel_->text() : std::string();
}

void GenericPluginInterfaceBase::helpTextChanged(const std::string& text)
{
    // Only a hint that is not yet showing is moved to its place; while one is shown, it keeps its
    // position and only its text changes.
    showHint(text, false, !hintShown());
}

void GenericPluginInterfaceBase::pluginNotification(int32_t code, int32_t argument)
{
    switch (code) {
    case PluginListener::ParametersChanged:
        // The controls are refreshed before the product editor's hook sees the change.
        refreshControls(argument);
        parametersChanged(argument);
        break;
    case PluginListener::PresetChanged:
        presetChanged();
        break;
    case PluginListener::ProcessorNotification:
        controllerReported(argument);
        break;
    case PluginListener::ControllerMapChanged:
        controllerMapChanged();
        break;
    case PluginListener::SpeakerSetChanged:
        speakerSetChanged();
        break;
    // These notifications carry no single parameter, so -1 refreshes every control and tells the
    // hook that any parameter may have changed.
    case PluginListener::ExtraListRestored:
    case PluginListener::ExtrasRead:
    case PluginListener::CustomValuesChanged:
        refreshControls(-1);
        parametersChanged(-1);
        break;
    default:
        break;
    }
}

void GenericPluginInterfaceBase::componentNotification(int code)
{
    switch (code) {
    case OpenPendingAddress:
        openPendingAddress();
        break;
    case OpenHelpFile:
        openHelpFile();
        break;
    case CloseDialog:
        closeDialog();
        break;
    case ApplyInterfaceSize:
        applyInterfaceSize();
        break;
    case RecordUndoStep:
        recordUndoStep();
        break;
    default:
        break;
    }
}

} // namespace editor
