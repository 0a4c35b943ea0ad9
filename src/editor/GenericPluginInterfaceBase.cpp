#include "editor/GenericPluginInterfaceBase.h"

#include "core/Settings.h"
#include "gui/Label.h"
#include "params/AbstractPluginParameter.h"
#include "presets/PresetParameterCollection.h"

#include <algorithm>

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
    core_.addListener(this);
    ui.addListener(this);
    core_.undoHistory().initialise();
    core_.compareStates().initialise();
    editFinished = [this](int index) { recordUndoStep(index); };
}

GenericPluginInterfaceBase::~GenericPluginInterfaceBase()
{
    userInterface().removeListener(this);
    core_.removeListener(this);
    destroyControls();
}

void GenericPluginInterfaceBase::destroyControls()
{
    unbindAll();
    hintLabel_ = nullptr;
    // Children before their parents: the last made goes first.
    while (!owned_.empty())
        owned_.pop_back();
}

void GenericPluginInterfaceBase::destroy(gui::Control* control)
{
    const auto it = std::find_if(owned_.begin(), owned_.end(), [control](const auto& c) { return c.get() == control; });
    if (it != owned_.end())
        owned_.erase(it);
}

bool GenericPluginInterfaceBase::canUndo() const
{
    return core_.undoHistory().undoCount() > 0;
}

bool GenericPluginInterfaceBase::canRedo() const
{
    return core_.undoHistory().redoCount() > 0;
}

void GenericPluginInterfaceBase::undo()
{
    if (canUndo())
        core_.undoHistory().undo();
    commandsChanged();
}

void GenericPluginInterfaceBase::redo()
{
    if (canRedo())
        core_.undoHistory().redo();
    commandsChanged();
}

void GenericPluginInterfaceBase::switchAB()
{
    CompareStates& states = core_.compareStates();
    const int32_t other = 1 - states.current();
    states.select(other);
    core_.restoreSnapshot(states.slot(other));
    recordUndoStep();
}

void GenericPluginInterfaceBase::copyAB()
{
    core_.compareStates().copyToOther();
    commandsChanged();
}

void GenericPluginInterfaceBase::recordUndoStep(int index)
{
    core_.undoHistory().record();
    core_.compareStates().setChanged();
    if (index >= 0) {
        const PresetParameterCollection& defaults = core_.interfaceSettings();
        for (int i = 0; i < defaults.size(); ++i)
            if (defaults.parameter(i)->index() == index)
                core_.saveInterfaceDefault(index);
    }
    commandsChanged();
}

std::string GenericPluginInterfaceBase::substitutePluginName(std::string text, const std::string& name)
{
    static const std::string kKey = "$plugin";
    for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + name.size()))
        text.replace(at, kKey.size(), name);
    return text;
}

void GenericPluginInterfaceBase::showHint(const std::string& text, bool forced, bool place)
{
    if (hintLabel_ == nullptr)
        return;
    const bool allowed = forced || GenericPlugin::sharedSettings().showInteractiveHelp.value();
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
    showHint(text, false, !hintShown());
}

void GenericPluginInterfaceBase::pluginNotification(int32_t code, int32_t argument)
{
    switch (code) {
    case GenericPlugin::ParametersChanged:
        refreshControls(argument);
        parametersChanged(argument);
        break;
    case GenericPlugin::PresetChanged:
        presetChanged();
        break;
    case GenericPlugin::ProcessorNotification:
        controllerReported(argument);
        break;
    case GenericPlugin::ControllerMapChanged:
        controllerMapChanged();
        break;
    case GenericPlugin::SpeakerSetChanged:
        speakerSetChanged();
        break;
    case GenericPlugin::ExtraListRestored:
    case GenericPlugin::ExtrasRead:
    case GenericPlugin::CustomValuesChanged:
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
