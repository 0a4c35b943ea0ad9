/*
 * Builds the editor's preset, context, help, MIDI and resize menus afresh on each call, wiring
 * every item to a command on this object. Preset commands go through the instance's preset session
 * and the shared preset library, and report failures in message boxes. Confirmations, file and
 * folder dialogs, undo steps and opening addresses are asynchronous: callbacks or posted events
 * finish the work later. MIDI learn keeps an on/off flag and a target parameter index that
 * controller reports are assigned to. Size and scale choices are stored in the instance settings
 * and applied through the host when one is present.
 */
#include "editor/GenericPluginInterface.h"

#include "core/Settings.h"
#include "editor/PresetMenuItem.h"
#include "gui/MessageBox.h"
#include "gui/OpenSaveDialog.h"
#include "gui/RootControl.h"
#include "gui/SelectFolderDialog.h"
#include "midi/ControllerMapping.h"
#include "params/AbstractPluginParameter.h"
#include "presets/PresetCache.h"
#include "presets/PresetManager.h"
#include "support/DocumentOpener.h"

#include <algorithm>
#include <cmath>
#include <limits>

using core::ControllerMapSession;
using core::GenericPlugin;
using core::InstanceIdentity;
using core::PresetSession;
using core::PresetState;
using core::Settings;
using core::SharedSettings;
using midi::ControllerMapping;
using params::AbstractPluginParameter;
using presets::ErrorResult;
using presets::PresetCache;
using presets::PresetFolder;
using presets::PresetItem;
using presets::PresetManager;
using support::NotifyEvent;
using support::openDocument;

namespace editor {

namespace {

const char* kFolderPrompt = "Select a folder to store your presets";

bool isPrefix(const std::string& prefix, const std::string& path)
{
    // Example: prefix "/p/Bass/" matches "/p/Bass/Sub.qwp". It does not match "/p/Bass/" itself,
    // because the path must be strictly longer, and an empty prefix matches nothing.
    return !prefix.empty() && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

GenericPluginInterface::GenericPluginInterface(gui::UserInterface& ui, GenericPlugin& core, EditorHost* host)
    : GenericPluginInterfaceBase(ui, core, host)
    , documentOpener(&openDocument)
{
    // Registering as a drop listener is what routes dropped files to fileDropped. The destructor
    // undoes both steps.
    ui.addDropListener(this);
    ui.acceptDroppedFiles = true;
}

GenericPluginInterface::~GenericPluginInterface()
{
    userInterface().acceptDroppedFiles = false;
    userInterface().removeDropListener(this);
}

// --- Messages

void GenericPluginInterface::message(const std::string& text)
{
    userInterface().platform().messageBox(text, gui::MessageBoxInformation, {});
}

void GenericPluginInterface::confirm(const std::string& text, std::function<void()> onOK)
{
    // onOK is handed to the platform message box, which decides when it runs. The caller does no
    // work after the question is shown.
    userInterface().platform().messageBox(text, gui::MessageBoxConfirmation, std::move(onOK));
}

void GenericPluginInterface::showLoadError(const ErrorResult& result)
{
    std::string text = kLoadFailed;
    // The loader's own message, when it has one, goes on a new line below the generic text.
    if (!result.message.empty())
        text += "\n" + result.message;
    message(text);
}

// --- Preset menu

void GenericPluginInterface::addFolder(gui::Menu& menu, const PresetFolder& folder, bool numbers)
{
    const std::string& current = core().presetSession().state().path;
    for (const auto& sub : folder.subfolders()) {
        gui::MenuItem& item = menu.add(sub->name());
        // A subfolder is ticked when the current preset's path lies inside it. The tick applies at
        // every level of nesting, because the recursion repeats the check.
        item.ticked = isPrefix(sub->path(), current);
        addFolder(item, *sub, numbers);
    }
    for (const auto& preset : folder.items()) {
        // With MIDI program changes enabled, a preset's label is shown instead of its name. A
        // preset with an empty label falls back to its name.
        const std::string text = numbers && !preset->label().empty() ? preset->label() : preset->name();
        auto item = std::make_unique<PresetMenuItem>(
            text, preset->path(), [this](const std::string& path) { loadPreset(path); });
        item->ticked = preset->path() == current;
        menu.insert(menu.size(), std::move(item));
    }
    // An empty folder still gets one disabled entry, so its submenu never opens blank.
    if (folder.empty()) {
        gui::MenuItem& none = menu.add(kNoPresets);
        none.enabled = false;
    }
}

gui::MenuItem& GenericPluginInterface::buildPresetMenu()
{
    presetMenu_.clear();
    SharedSettings& shared = InstanceIdentity::sharedSettings();
    addFolder(presetMenu_, PresetSession::library(), shared.enableMidiProgramChanges.value());
    presetMenu_.addSeparator();
    // Each rebuild clears the old items, so handlers bound here live only until the next
    // buildPresetMenu call.
    presetMenu_.add("Save As...").chosen.setHandler(NotifyEvent::function([this] { savePresetAs(); }));
    gui::MenuItem& options = presetMenu_.add("Options");
    gui::MenuItem& programs = options.add("Enable MIDI Program Changes");
    programs.ticked = shared.enableMidiProgramChanges.value();
    // The handler reads the shared settings when clicked, not when built. The tick set above is
    // only refreshed at the next rebuild.
    programs.chosen.setHandler(NotifyEvent::function([] {
        SharedSettings& s = InstanceIdentity::sharedSettings();
        s.enableMidiProgramChanges = !s.enableMidiProgramChanges.value();
    }));
    options.add("Save As Default").chosen.setHandler(NotifyEvent::function([this] { saveAsDefault(); }));
    options.add("Open Other Preset...").chosen.setHandler(NotifyEvent::function([this] { openOtherPreset(); }));
    options.add("Change Preset Folder...").chosen.setHandler(NotifyEvent::function([this] { changePresetFolder(); }));
    options.add("Restore Factory Presets").chosen.setHandler(NotifyEvent::function([this] {
        restoreFactoryPresets();
    }));
    options.add("Refresh").chosen.setHandler(NotifyEvent::function([this] { refreshPresets(); }));
    return presetMenu_;
}

gui::MenuItem& GenericPluginInterface::buildPresetContextMenu()
{
    contextMenu_.clear();
    // "Favorite" marks the current preset in the preset cache (and its folder's favorites file).
    if (PresetCache* cache = PresetSession::library().cache()) {
        // The path is copied into the handler, so Favorite always toggles the preset that was
        // current when the menu was built.
        const std::string path = core().presetSession().state().path;
        gui::MenuItem& favorite = contextMenu_.add("Favorite");
        favorite.ticked = cache->isFavorite(path);
        favorite.enabled = !path.empty();
        favorite.chosen.setHandler(NotifyEvent::function([this, cache, path] {
            if (!cache->toggleFavorite(path))
                message(kFavoritesFailed + PresetSession::library().rootPath());
        }));
        contextMenu_.addSeparator();
    }
    contextMenu_.add("Copy").chosen.setHandler(NotifyEvent::function([this] { copyPreset(); }));
    gui::MenuItem& paste = contextMenu_.add("Paste");
    // The clipboard is checked once, at build time. Paste is enabled only when that text is
    // accepted as preset text.
    paste.enabled = core().presetSession().isText(userInterface().platform().readClipboardText());
    paste.chosen.setHandler(NotifyEvent::function([this] { pastePreset(); }));
    contextMenu_.addSeparator();
    contextMenu_.add("Save").chosen.setHandler(NotifyEvent::function([this] { savePreset(); }));
    contextMenu_.add("Save As...").chosen.setHandler(NotifyEvent::function([this] { savePresetAs(); }));
    return contextMenu_;
}

std::string GenericPluginInterface::presetButtonText() const
{
    const PresetState& state = core().presetSession().state();
    // Example: a modified preset named "Pad" shows as "Pad *".
    return state.modified ? state.name + " *" : state.name;
}

// --- Preset commands

void GenericPluginInterface::loadPreset(const std::string& path)
{
    const ErrorResult result = core().presetSession().load(path);
    if (result.failed()) {
        showLoadError(result);
        return;
    }
    // The undo step is posted as an event rather than recorded at once. A failed load returns
    // before this point and records nothing.
    userInterface().postEvent(this, RecordUndoStep);
}

void GenericPluginInterface::fileDropped(const std::string& path, const gui::Point&)
{
    // An empty path means the drop was not a local file. It is reported and nothing is loaded.
    if (path.empty()) {
        message(kDropNotAFile);
        return;
    }
    loadPreset(path);
}

void GenericPluginInterface::loadNeighbour(int direction)
{
    const PresetItem* item = PresetSession::library().neighbour(core().presetSession().state().path,
        direction < 0 ? PresetManager::Direction::Previous : PresetManager::Direction::Next);
    // When the library gives no neighbour, a step backwards takes the last preset and a step
    // forwards takes the first. An empty library leaves everything unchanged.
    if (item == nullptr) {
        // Without a current preset in the library the first (or last) one is taken.
        const auto& all = PresetSession::library().allPresets();
        if (all.empty())
            return;
        item = direction < 0 ? all.back() : all.front();
    }
    loadPreset(item->path());
}

void GenericPluginInterface::saveTo(const std::string& path)
{
    // Only the failure is reported, with the target path appended.
    if (core().presetSession().save(path).failed())
        message(kSaveFailed + path);
}

void GenericPluginInterface::savePreset()
{
    const PresetState& state = core().presetSession().state();
    // A preset that has never been saved has no path, so Save falls back to Save As.
    if (state.path.empty()) {
        savePresetAs();
        return;
    }
    // The path is copied before confirm, because the session state can change before the user
    // answers.
    const std::string path = state.path;
    confirm(
        std::string("Are you sure you want to overwrite ") + " '" + state.name + "'?", [this, path] { saveTo(path); });
}

void GenericPluginInterface::savePresetAs()
{
    // Assigning fileDialog_ destroys any dialog it held before. Save As and Open Other share this
    // one slot, so only the newest file dialog survives.
    fileDialog_ = userInterface().platform().newOpenSaveDialog(userInterface(), gui::OpenSaveDialog::Save);
    if (!fileDialog_)
        return;
    gui::OpenSaveDialog& dialog = *fileDialog_;
    dialog.name = "Preset";
    dialog.initialFolder = PresetSession::library().rootPath();
    dialog.filter = kSaveFilter;
    dialog.defaultExtension = "qwp";
    // The handler captures the dialog by reference; the dialog lives only as long as fileDialog_
    // holds it. A cancelled dialog, or one with an empty chosen path, saves nothing.
    dialog.completed.setHandler(NotifyEvent::function([this, &dialog] {
        if (dialog.success.value() && !dialog.chosenPath.value().empty())
            saveTo(dialog.chosenPath.value());
    }));
    dialog.show();
}

void GenericPluginInterface::saveAsDefault()
{
    // The default preset's file is the library root, then the session's default preset name, then
    // the preset extension.
    saveTo(PresetSession::library().rootPath() + core().presetSession().defaultPresetName()
        + PresetSession::fileExtension());
}

void GenericPluginInterface::openOtherPreset()
{
    fileDialog_ = userInterface().platform().newOpenSaveDialog(userInterface(), gui::OpenSaveDialog::Open);
    if (!fileDialog_)
        return;
    gui::OpenSaveDialog& dialog = *fileDialog_;
    dialog.name = "Preset";
    dialog.initialFolder = PresetSession::library().rootPath();
    dialog.filter = kOpenFilter;
    dialog.defaultExtension = "qwp";
    dialog.completed.setHandler(NotifyEvent::function([this, &dialog] {
        if (dialog.success.value() && !dialog.chosenPath.value().empty())
            loadPreset(dialog.chosenPath.value());
    }));
    dialog.show();
}

void GenericPluginInterface::changePresetFolder()
{
    // This works like the file dialogs: folderDialog_ owns the dialog, and its completion handler
    // captures it by reference.
    folderDialog_ = userInterface().platform().newFolderDialog(userInterface());
    if (!folderDialog_)
        return;
    gui::SelectFolderDialog& dialog = *folderDialog_;
    dialog.prompt = kFolderPrompt;
    dialog.folder = PresetSession::library().rootPath();
    dialog.completed.setHandler(NotifyEvent::function([this, &dialog] {
        if (!dialog.success.value() || dialog.folder.value().empty())
            return;
        std::string folder = dialog.folder.value();
        // The library's root always ends in a separator.
        if (folder.back() != '/' && folder.back() != '\\')
            folder += PresetSession::library().rootPath().find('\\') != std::string::npos ? '\\' : '/';
        core().presetSession().changeFolder(folder);
    }));
    dialog.show();
}

void GenericPluginInterface::restoreFactoryPresets()
{
    // Restoring runs only from the confirmation callback. A false result from the session gives a
    // single message.
    confirm(kRestoreQuestion, [this] {
        if (!core().presetSession().restoreFactoryPresets())
            message(kRestoreFailed);
    });
}

void GenericPluginInterface::refreshPresets()
{
    PresetSession::library().refreshAll();
}

void GenericPluginInterface::copyPreset()
{
    userInterface().platform().writeClipboardText(core().presetSession().text());
}

void GenericPluginInterface::pastePreset()
{
    const std::string text = userInterface().platform().readClipboardText();
    // Failed clipboard text gives a message and no undo step. Success posts an undo step, as
    // loadPreset does.
    if (core().presetSession().loadText(text).failed()) {
        message(kPasteFailed);
        return;
    }
    userInterface().postEvent(this, RecordUndoStep);
}

// --- Help menu and addresses

gui::MenuItem& GenericPluginInterface::buildHelpMenu()
{
    helpMenu_.clear();
    SharedSettings& shared = InstanceIdentity::sharedSettings();
    helpMenu_.add("Help Topics").chosen.setHandler(NotifyEvent::function([this] {
        // Help Topics is handled later through a posted OpenHelpFile event.
        userInterface().postEvent(this, OpenHelpFile);
    }));
    gui::MenuItem& hints = helpMenu_.add("Show Interactive Help Hints");
    hints.ticked = shared.showInteractiveHelp.value();
    hints.chosen.setHandler(NotifyEvent::function([this] {
        SharedSettings& s = InstanceIdentity::sharedSettings();
        s.showInteractiveHelp = !s.showInteractiveHelp.value();
        // Turning hints off also hides any hint that is already showing.
        if (!s.showInteractiveHelp.value())
            hideHint();
    }));
    helpMenu_.addSeparator();
    helpMenu_.add("Drovanell Web Site").chosen.setHandler(NotifyEvent::function([this] { postAddress(kWebSite); }));
    helpMenu_.add("Drovanell Support").chosen.setHandler(NotifyEvent::function([this] { postAddress(kSupport); }));
    helpMenu_.addSeparator();
    helpMenu_.add("About").chosen.setHandler(NotifyEvent::function([this] { showAbout(); }));
    return helpMenu_;
}

void GenericPluginInterface::postAddress(const std::string& address)
{
    // pendingAddress_ holds one address, which the posted event reads later. A second postAddress
    // before then overwrites it.
    pendingAddress_ = address;
    userInterface().postEvent(this, OpenPendingAddress);
}

void GenericPluginInterface::openPendingAddress()
{
    // The pending address is not cleared after opening. Nothing happens when it is empty or
    // documentOpener is unset.
    if (!pendingAddress_.empty() && documentOpener)
        documentOpener(pendingAddress_);
}

void GenericPluginInterface::openHelpFile()
{
    // The identity's help file name takes priority. The host's manual location is used only when
    // that name is empty and a host exists.
    std::string file = core().identity().helpFileName();
    if (file.empty() && host() != nullptr)
        file = host()->manualLocation();
    if (!file.empty() && documentOpener)
        documentOpener(file);
}

// --- MIDI menu and learn mode

GenericPluginInterface::MidiMenuItem::MidiMenuItem(int controller, int parameterIndex, const std::string& parameterName)
    : gui::MenuItem("CC " + std::to_string(controller) + ": " + parameterName)
    , controller_(controller)
    , parameterIndex_(parameterIndex)
{
}

void GenericPluginInterface::MidiMenuItem::choose()
{
    gui::MenuItem::choose();
    // The base class's choose runs first. Then controller -1 is assigned to this item's parameter
    // index.
    ControllerMapSession::mapping().assign(-1, parameterIndex_);
}

gui::MenuItem& GenericPluginInterface::buildMidiMenu()
{
    midiMenu_.clear();
    ControllerMapping& map = ControllerMapSession::mapping();
    // Enable MIDI appears only when the plug-in has a MIDI state parameter. It is ticked while
    // that parameter's value is below 0.5.
    if (AbstractPluginParameter* midi = core().midiStateParameter) {
        gui::MenuItem& enable = midiMenu_.add("Enable MIDI");
        enable.ticked = midi->value() < 0.5f;
        enable.chosen.setHandler(NotifyEvent::function([this] {
            AbstractPluginParameter* p = core().midiStateParameter;
            core().changes().beginGesture(p->index());
            // The value flips between 1 and 0 inside a begin/end gesture on the parameter's index.
            // An undo step for that index follows.
            p->setValue(p->value() < 0.5f ? 1.0f : 0.0f, 0);
            core().changes().endGesture(p->index());
            recordUndoStep(p->index());
        }));
    }
    gui::MenuItem& clear = midiMenu_.add("Clear");
    bool any = false;
    for (int controller = 0; controller < ControllerMapping::kControllerCount; ++controller) {
        const int32_t target = map.target(controller);
        // Controllers with a negative target, or a target that resolves to no parameter, are left
        // out of Clear.
        const AbstractPluginParameter* parameter = target >= 0 ? core().parameter(target) : nullptr;
        if (parameter == nullptr)
            continue;
        any = true;
        clear.insert(clear.size(), std::make_unique<MidiMenuItem>(controller, target, parameter->name()));
    }
    // Clear is disabled, and Clear All is left out, when no controller has a valid assignment.
    clear.enabled = any;
    midiMenu_.add("Revert").chosen.setHandler(NotifyEvent::function([this] { core().controllerMap().revert(); }));
    midiMenu_.add("Save").chosen.setHandler(NotifyEvent::function([this] { core().controllerMap().save(); }));
    if (any) {
        midiMenu_.addSeparator();
        midiMenu_.add("Clear All").chosen.setHandler(NotifyEvent::function([] {
            ControllerMapSession::mapping().clearAll();
        }));
    }
    return midiMenu_;
}

void GenericPluginInterface::setMidiLearn(bool on)
{
    // Setting the current state again returns here, so the target and the listeners are only
    // touched on a real change.
    if (learn_ == on)
        return;
    learn_ = on;
    learnTarget_ = -1;
    if (on)
        hideHint();
    midiLearnChanged();
    commandsChanged();
}

void GenericPluginInterface::setLearnTarget(int parameterIndex)
{
    // An index that resolves to no parameter clears the target to -1, as if none were chosen.
    learnTarget_ = core().parameter(parameterIndex) != nullptr ? parameterIndex : -1;
    midiLearnChanged();
}

std::string GenericPluginInterface::learnStatus() const
{
    const AbstractPluginParameter* target = learnTarget_ >= 0 ? core().parameter(learnTarget_) : nullptr;
    if (target == nullptr)
        return kLearnPrompt;
    // A continuous parameter gets the slider/knob prompt; any other kind gets the generic one. The
    // parameter's name follows either prompt.
    return std::string(target->isContinuous() ? kLearnKnobPrompt : kLearnOtherPrompt) + target->name();
}

void GenericPluginInterface::controllerReported(int controller)
{
    // A report is ignored unless learn mode is on, a target is set and the controller number is in
    // range.
    if (!learn_ || learnTarget_ < 0 || controller < 0 || controller >= ControllerMapping::kControllerCount)
        return;
    // Neither learn mode nor the target is reset here. Further controllers moved go to the same
    // parameter until the target changes.
    ControllerMapSession::mapping().assign(controller, learnTarget_);
    midiLearnChanged();
}

// --- Sizes and scaling

int GenericPluginInterface::sizeIndex() const
{
    // The layout setting is an index into kSizes, or -1 for a custom size.
    return core().identity().settings().interfaceLayout.value();
}

GenericPluginInterface::SizeChecker::SizeChecker(
    const gui::Point& workArea, const gui::Point& editor, float backingScale)
    : workArea_(workArea)
    , largestScale_(editor.x > 0 && editor.y > 0 ? std::min(workArea.x / editor.x, workArea.y / editor.y) * backingScale
                                                 : std::numeric_limits<float>::infinity())
{
}

bool GenericPluginInterface::SizeChecker::sizeFits(int index) const
{
    if (index == 0)
        return true;
    if (index < 0 || index >= kSizeCount)
        return false;
    // Both dimensions must be strictly larger. A work area exactly 1000 wide rejects Large (1000 x
    // 700).
    return workArea_.x > float(kSizes[index].width) && workArea_.y > float(kSizes[index].height);
}

bool GenericPluginInterface::SizeChecker::scaleFits(float step) const
{
    // The 0.001 tolerance keeps a step equal to the limit from being rejected by float rounding.
    return step <= largestScale_ + 0.001f;
}

gui::MenuItem& GenericPluginInterface::buildResizeMenu()
{
    resizeMenu_.clear();
    Settings& settings = core().identity().settings();
    const gui::Point screen = userInterface().platform().availableScreenSize();
    const int selected = sizeIndex();
    const EditorHost* h = host();
    const bool full = h != nullptr && h->fullScreen();
    const float current = userInterface().backingScale();
    const InterfaceSize& chosen = kSizes[std::clamp(selected, 0, kSizeCount - 1)];
    // In full screen the current size is checked. Otherwise the selected layout's size is used,
    // with -1 clamped to the first size.
    const SizeChecker fits(screen, full ? size() : gui::Point { float(chosen.width), float(chosen.height) }, current);
    if (settings.description.resizable) {
        bool listed = false;
        for (const InterfaceSize& s : kSizes)
            listed = listed
                || (s.width == settings.interfaceWidth.value() && s.height == settings.interfaceHeight.value());
        gui::MenuItem& custom = resizeMenu_.add("Custom Size");
        custom.ticked = selected < 0;
        // Custom Size is hidden whenever the stored width and height match a listed size exactly.
        // It is ticked only when the layout index is negative.
        custom.visible = !listed;
        custom.chosen.setHandler(NotifyEvent::function([this] { chooseSize(-1); }));
    }
    // layoutCount is clamped to 0 ... kSizeCount, so a description can never index past kSizes.
    const int count = std::clamp(settings.description.layoutCount, 0, kSizeCount);
    for (int i = 0; i < count; ++i) {
        gui::MenuItem& item = resizeMenu_.add(kSizes[i].name);
        item.ticked = i == selected;
        item.enabled = fits.sizeFits(i);
        item.chosen.setHandler(NotifyEvent::function([this, i] { chooseSize(i); }));
    }
    gui::Menu* scaling = &resizeMenu_;
    if (count > 0)
        scaling = &resizeMenu_.add("Scaling");
    const float monitor = h != nullptr ? h->monitorScale() : 1.0f;
    const int monitorStep = gui::DeviceBacking::stepOf(monitor);
    for (int step = 0; step < gui::DeviceBacking::kStepCount; ++step) {
        const float value = gui::DeviceBacking::kSteps[step];
        // Example: a step of 1.25 is labelled "125%".
        std::string text = std::to_string(int(std::lround(value * 100.0f))) + "%";
        if (step == monitorStep)
            text += " (Monitor Default)";
        gui::MenuItem& item = scaling->add(text);
        // A step is ticked when it is within 0.001 of the current backing scale.
        item.ticked = std::fabs(value - current) < 0.001f;
        item.enabled = fits.scaleFits(value);
        item.chosen.setHandler(NotifyEvent::function([this, step] { chooseScale(step); }));
    }
    return resizeMenu_;
}

void GenericPluginInterface::chooseSize(int index)
{
    Settings& settings = core().identity().settings();
    // An out-of-range index becomes -1 only for resizable products. Otherwise the layout stays as
    // it was, and applyInterfaceSize still runs.
    if (index >= 0 && index < kSizeCount)
        settings.interfaceLayout = index;
    else if (settings.description.resizable)
        settings.interfaceLayout = -1;
    applyInterfaceSize();
}

void GenericPluginInterface::applyInterfaceSize()
{
    Settings& settings = core().identity().settings();
    const int index = settings.interfaceLayout.value();
    float w = float(settings.interfaceWidth.value());
    float h = float(settings.interfaceHeight.value());
    // A listed layout overrides the stored custom width and height.
    if (index >= 0 && index < kSizeCount) {
        w = float(kSizes[index].width);
        h = float(kSizes[index].height);
    }
    // A stored width or height below 1 means there is no usable size, so nothing is applied.
    if (w < 1.0f || h < 1.0f)
        return;
    // The comparison uses rounded sizes, so a fractional difference in the current size does not
    // trigger another host request.
    if (std::lround(w) == std::lround(width()) && std::lround(h) == std::lround(height()))
        return;
    // The root and this control are resized only after the host accepts. Without a host, or on
    // refusal, a hint asks the user to reopen the interface.
    if (host() != nullptr && host()->requestResize(w, h)) {
        if (gui::RootControl* r = root())
            r->setSize({ w, h });
        setSize({ w, h });
        return;
    }
    showHint(kCannotResize, true, true);
}

void GenericPluginInterface::chooseScale(int step)
{
    if (step < 0 || step >= gui::DeviceBacking::kStepCount)
        return;
    EditorHost* h = host();
    const float monitor = h != nullptr ? h->monitorScale() : 1.0f;
    const bool full = h != nullptr && h->fullScreen();
    gui::DeviceBacking& backing = userInterface().backing();
    // The override is stored against the monitor's own step and the full-screen state. It is then
    // saved to settings as a string, so the choice persists.
    backing.setOverride(gui::DeviceBacking::stepOf(monitor), step, full);
    core().identity().settings().scalingAdjustments = backing.overridesString();
    const float scale = backing.scaleFor(monitor, full);
    // The host applies the new scale when one exists. Otherwise the backing takes it directly.
    if (h != nullptr)
        h->applyBackingScale(scale);
    else
        backing.setBackingScale(scale);
}

void GenericPluginInterface::toggleFullScreen()
{
    // Without a host, full screen cannot be toggled and nothing happens.
    if (host() != nullptr)
        host()->setFullScreen(!host()->fullScreen());
}

} // namespace editor
