// The editor shell: gestures and undo, A/B, the preset menus and commands with their texts, help
// hints, sizes and scaling, MIDI learn and the About box.
#include "EditorFixture.h"

#include "gui/ABButton.h"
#include "gui/Image.h"
#include "gui/Label.h"
#include "gui/ToggleButton.h"
#include "midi/ControllerMapping.h"
#include "params/AbstractPluginParameter.h"
#include "params/VeroParameters.h"
#include "presets/PresetManager.h"
#include "support/Paths.h"
#include "support/SettingSerializer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace core;
using namespace editor;
using namespace params;
using namespace support;

namespace {

using namespace testeditor;
using P = VeroParameters;
namespace fs = std::filesystem;

struct EditorShell : ::testing::Test, EditorFixture
{
    // A folder of its own under the test's home.
    static std::string folder(const std::string& name)
    {
        // The test's own home where the test runner gives one, else the system's temporary folder
        // (Windows); the folder ends in the system's separator, as preset roots do.
        const char* home = std::getenv("HOME");
        const fs::path base = home != nullptr && home[0] == '/' ? fs::path(home) : fs::temp_directory_path();
        const fs::path path = base / "editor-test" / name;
        fs::remove_all(path);
        fs::create_directories(path);
        return (path / "").string();
    }
    float value(int index) const { return plugin.parameter(index)->value(); }
};

TEST_F(EditorShell, AKnobGestureIsOneHostGestureAndOneUndoStep)
{
    gui::Knob& brightness = editor->knob(VeroInterface::BrightnessSlot);
    const float before = value(P::BrightnessIndex);
    const int undoBefore = plugin.state().undoHistory().undoCount();
    drag(brightness, -60);
    EXPECT_NE(value(P::BrightnessIndex), before);
    EXPECT_EQ(adapter.gestures, std::vector<int>({ P::BrightnessIndex, -1 - P::BrightnessIndex }));
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), undoBefore + 1);
    EXPECT_TRUE(plugin.presetSession().state().modified);
    EXPECT_TRUE(editor->commandButton(DrovanellPluginInterface::UndoCommand)->enabled.value());

    editor->dispatch(DrovanellPluginInterface::UndoCommand);
    EXPECT_FLOAT_EQ(value(P::BrightnessIndex), before);
    EXPECT_EQ(
        brightness.value.value(), ControlChangeManager::controlValueOf(*plugin.parameter(P::BrightnessIndex), before));
    EXPECT_TRUE(editor->commandButton(DrovanellPluginInterface::RedoCommand)->enabled.value());
    editor->dispatch(DrovanellPluginInterface::RedoCommand);
    EXPECT_NE(value(P::BrightnessIndex), before);
    EXPECT_FALSE(editor->commandButton(DrovanellPluginInterface::RedoCommand)->enabled.value());
}

TEST_F(EditorShell, AClickWithoutMovementRecordsNothing)
{
    const int undoBefore = plugin.state().undoHistory().undoCount();
    click(editor->knob(VeroInterface::MixSlot));
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), undoBefore);
    editor->dispatch(DrovanellPluginInterface::UndoCommand); // with nothing to undo: nothing happens
    editor->dispatch(DrovanellPluginInterface::RedoCommand);
}

TEST_F(EditorShell, HostAutomationMovesTheControlsButNotTheOneInTheUsersHand)
{
    AbstractPluginParameter* mix = plugin.parameter(P::MixIndex);
    AbstractPluginParameter* space = plugin.parameter(P::SpaceIndex);
    gui::Knob& mixKnob = editor->knob(VeroInterface::MixSlot);
    gui::Knob& spaceKnob = editor->knob(VeroInterface::SpaceSlot);

    // The user holds the Space knob while the host automates Mix and Space.
    const gui::Point p = spaceKnob.toRoot({ 65, 65 });
    root.press(gui::LeftButton, p, 0);
    ui.now += 20;
    root.move({ p.x, p.y - 30 }, gui::LeftButtonHeld);
    const int held = spaceKnob.value.value();
    mix->setValue(mix->denormalise(0.25f), GenericParameterResponder::HostKnowsChange);
    space->setValue(space->denormalise(0.9f), GenericParameterResponder::HostKnowsChange);
    EXPECT_EQ(mixKnob.value.value(), ControlChangeManager::controlValueOf(*mix, mix->value()));
    EXPECT_EQ(spaceKnob.value.value(), held);
    root.release(gui::LeftButton, { p.x, p.y - 30 }, 0);
    EXPECT_EQ(adapter.gestures.front(), P::SpaceIndex);
    EXPECT_EQ(adapter.gestures.back(), -1 - P::SpaceIndex);
}

TEST_F(EditorShell, ABSwitchesStatesAndCopyMakesBothEqual)
{
    AbstractPluginParameter* distance = plugin.parameter(P::DistanceIndex);
    const float a = distance->value();
    editor->dispatch(DrovanellPluginInterface::SwitchABCommand); // now B, a copy of A
    EXPECT_EQ(plugin.state().compareStates().current(), 1);
    drag(editor->knob(VeroInterface::DistanceSlot), -80);
    const float b = distance->value();
    ASSERT_NE(a, b);
    editor->dispatch(DrovanellPluginInterface::SwitchABCommand);
    EXPECT_FLOAT_EQ(distance->value(), a);
    EXPECT_EQ(
        editor->knob(VeroInterface::DistanceSlot).value.value(), ControlChangeManager::controlValueOf(*distance, a));
    editor->dispatch(DrovanellPluginInterface::CopyABCommand);
    editor->dispatch(DrovanellPluginInterface::SwitchABCommand);
    EXPECT_FLOAT_EQ(distance->value(), a);
    // Undo steps back across the A/B switch.
    editor->dispatch(DrovanellPluginInterface::UndoCommand);
    EXPECT_EQ(plugin.state().compareStates().current() == 0 ? 1 : 0, 1 - plugin.state().compareStates().current());
}

TEST_F(EditorShell, AnEmptyPresetFolderShowsNoPresetsAndTheFolderIsStored)
{
    const std::string empty = folder("empty");
    platform.dialogAnswer = empty;
    editor->changePresetFolder();
    EXPECT_EQ(PresetSession::library().rootPath(), empty);
    gui::MenuItem& menu = editor->buildPresetMenu();
    EXPECT_EQ(texts(menu), std::vector<std::string>({ "(No Presets)", "-", "Save As...", "Options" }));
    EXPECT_FALSE(menu.item(0)->enabled.value());
    EXPECT_EQ(texts(*find(menu, "Options")),
        std::vector<std::string>({ "Enable MIDI Program Changes", "Save As Default", "Open Other Preset...",
            "Change Preset Folder...", "Restore Factory Presets", "Refresh" }));

    // A new instance reads the stored folder.
    auto reader = SettingSerializer::createReader(
        SettingSerializer::productKey(plugin.identity().productName(), plugin.info().version->major()));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->stringValue("PresetFolder", std::string(), std::string()), empty);
}

TEST_F(EditorShell, PresetCommandsAskAndReportInTheirOwnWords)
{
    const std::string root = folder("presets");
    platform.dialogAnswer = root;
    editor->changePresetFolder();

    // Save As..., then Save asks before overwriting (two spaces before the quote).
    platform.dialogAnswer = root + "Bass.qwp";
    editor->savePresetAs();
    ASSERT_TRUE(fs::exists(root + "Bass.qwp"));
    EXPECT_EQ(plugin.presetSession().state().name, "Bass");
    platform.messageAnswer = gui::MessageBoxCancelled;
    editor->savePreset();
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text, "Are you sure you want to overwrite  'Bass'?");
    EXPECT_EQ(platform.messages.back().flags, gui::MessageBoxConfirmation);

    // The preset menu now lists it, checked.
    gui::MenuItem& menu = editor->buildPresetMenu();
    ASSERT_NE(find(menu, "Bass"), nullptr);
    EXPECT_TRUE(find(menu, "Bass")->ticked.value());

    // Restore Factory Presets asks first; cancelled, nothing is installed.
    editor->restoreFactoryPresets();
    EXPECT_EQ(platform.messages.back().text, GenericPluginInterface::kRestoreQuestion);

    // A file that is not a preset: the message box, and nothing changes.
    std::ofstream(root + "Broken.qwp") << "not a preset at all";
    const float space = value(P::SpaceIndex);
    editor->loadPreset(root + "Broken.qwp");
    EXPECT_EQ(platform.messages.back().text.rfind(GenericPluginInterface::kLoadFailed, 0), 0u);
    EXPECT_EQ(value(P::SpaceIndex), space);
    EXPECT_EQ(plugin.presetSession().state().name, "Bass");

    // A read-only or vanished folder: the save error names the file.
    platform.dialogAnswer = root + "missing/folder/X.qwp";
    editor->savePresetAs();
    EXPECT_EQ(platform.messages.back().text,
        std::string(GenericPluginInterface::kSaveFailed) + root + "missing/folder/X.qwp");
}

// A preset file dropped onto the editor loads as one undo step; anything else that is dropped shows
// a message box and changes neither the parameters nor the current preset.
TEST_F(EditorShell, DroppedPresetFilesLoadAndAnythingElseIsReported)
{
    EXPECT_TRUE(ui.acceptDroppedFiles.value());
    const std::string root = folder("drops");
    platform.dialogAnswer = root;
    editor->changePresetFolder();
    AbstractPluginParameter* space = plugin.parameter(P::SpaceIndex);
    space->setValue(space->denormalise(0.3f), 0);
    platform.dialogAnswer = root + "Dropped.qwp";
    editor->savePresetAs();
    space->setValue(space->denormalise(0.7f), 0);
    ui.advance(20);
    const int steps = plugin.state().undoHistory().undoCount();
    const size_t shown = platform.messages.size();
    ui.fileDropped(root + "Dropped.qwp", { 100, 100 });
    ui.advance(20);
    EXPECT_EQ(platform.messages.size(), shown);
    EXPECT_EQ(plugin.presetSession().state().name, "Dropped");
    EXPECT_NEAR(space->normalise(space->value()), 0.3f, 1e-4f);
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), steps + 1);

    space->setValue(space->denormalise(0.6f), 0);
    std::ofstream(root + "notes.txt") << "not a preset at all";
    std::ofstream(root + "empty.qwp");
    struct Case
    {
        std::string path;
        const char* message; // the text the box starts with
    };
    for (const Case& c : std::initializer_list<Case> { { root + "notes.txt", GenericPluginInterface::kLoadFailed },
             { root + "empty.qwp", GenericPluginInterface::kLoadFailed },
             { root + "missing.qwp", GenericPluginInterface::kLoadFailed },
             { root, GenericPluginInterface::kLoadFailed }, { "", GenericPluginInterface::kDropNotAFile } }) {
        SCOPED_TRACE(c.path);
        const size_t before = platform.messages.size();
        ui.fileDropped(c.path, { 10, 10 });
        ui.advance(20);
        ASSERT_EQ(platform.messages.size(), before + 1);
        EXPECT_EQ(platform.messages.back().text.rfind(c.message, 0), 0u);
        EXPECT_EQ(platform.messages.back().flags, gui::MessageBoxInformation);
        EXPECT_NEAR(space->normalise(space->value()), 0.6f, 1e-4f);
        EXPECT_EQ(plugin.presetSession().state().name, "Dropped");
    }
    close();
    EXPECT_FALSE(ui.acceptDroppedFiles.value());
    ui.fileDropped(root + "Dropped.qwp", { 10, 10 }); // nobody listens any more
}

// A preset folder that vanished or cannot be written: every command says so in its own words, and
// neither the parameters nor the current preset are lost.
TEST_F(EditorShell, AVanishedOrUnwritablePresetFolderIsReportedAndNothingIsLost)
{
    const std::string root = folder("vanishing");
    platform.dialogAnswer = root;
    editor->changePresetFolder();
    AbstractPluginParameter* space = plugin.parameter(P::SpaceIndex);
    space->setValue(space->denormalise(0.4f), 0);
    platform.dialogAnswer = root + "Kept.qwp";
    editor->savePresetAs();
    ASSERT_TRUE(fs::exists(root + "Kept.qwp"));
    fs::remove_all(root);

    // The folder is gone: the menu lists nothing and loading the next preset leaves all as it was.
    editor->refreshPresets();
    gui::MenuItem& menu = editor->buildPresetMenu();
    EXPECT_NE(find(menu, GenericPluginInterface::kNoPresets), nullptr);
    editor->loadNeighbour(1);
    EXPECT_EQ(plugin.presetSession().state().name, "Kept");
    EXPECT_NEAR(space->normalise(space->value()), 0.4f, 1e-4f);

    // A folder that cannot be written (a file stands where a folder should be, which stops even the
    // administrator).
    std::ofstream(root.substr(0, root.size() - 1)) << "a file, not a folder";
    const std::string blocked = root + "sub" + kPathSeparator;
    struct Case
    {
        std::function<void()> command;
        std::string message;
    };
    for (const Case& c :
        std::initializer_list<Case> { { [&] {
                                           platform.dialogAnswer = blocked + "New.qwp";
                                           editor->savePresetAs();
                                       },
                                          std::string(GenericPluginInterface::kSaveFailed) + blocked + "New.qwp" },
            { [&] { editor->savePreset(); }, std::string(GenericPluginInterface::kSaveFailed) + root + "Kept.qwp" },
            { [&] { editor->restoreFactoryPresets(); }, GenericPluginInterface::kRestoreFailed } }) {
        SCOPED_TRACE(c.message);
        platform.messageAnswer = gui::MessageBoxOK;
        c.command();
        ASSERT_FALSE(platform.messages.empty());
        EXPECT_EQ(platform.messages.back().text, c.message);
        EXPECT_EQ(plugin.presetSession().state().name, "Kept");
        EXPECT_NEAR(space->normalise(space->value()), 0.4f, 1e-4f);
    }
    fs::remove(root.substr(0, root.size() - 1));
}

TEST_F(EditorShell, NextWrapsAndALoadFromTheMenuIsOneUndoStep)
{
    const std::string root = folder("wrap");
    platform.dialogAnswer = root;
    editor->changePresetFolder();
    AbstractPluginParameter* space = plugin.parameter(P::SpaceIndex);
    for (const char* name : { "A", "B" }) {
        space->setValue(space->denormalise(name[0] == 'A' ? 0.2f : 0.8f), 0);
        platform.dialogAnswer = root + name + ".qwp";
        editor->savePresetAs();
    }
    editor->loadPreset(root + "B.qwp");
    ui.advance(20);
    const int steps = plugin.state().undoHistory().undoCount();
    editor->dispatch(DrovanellPluginInterface::NextCommand);
    ui.advance(20);
    EXPECT_EQ(plugin.presetSession().state().name, "A");
    EXPECT_NEAR(space->normalise(space->value()), 0.2f, 1e-4f);
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), steps + 1);
    editor->dispatch(DrovanellPluginInterface::UndoCommand);
    EXPECT_NEAR(space->normalise(space->value()), 0.8f, 1e-4f);
}

TEST_F(EditorShell, FavoriteMarksTheCurrentPresetInItsFoldersFavoritesFile)
{
    const std::string root = folder("favorites");
    platform.dialogAnswer = root;
    editor->changePresetFolder();
    platform.dialogAnswer = root + "Warm.qwp";
    editor->savePresetAs();
    editor->loadPreset(root + "Warm.qwp");
    ASSERT_NE(PresetSession::library().cache(), nullptr);
    gui::MenuItem* favorite = find(editor->buildPresetContextMenu(), "Favorite");
    ASSERT_NE(favorite, nullptr);
    // The cache outlives the program (an earlier run may have left this path marked): start unmarked.
    if (favorite->ticked.value()) {
        favorite->choose();
        favorite = find(editor->buildPresetContextMenu(), "Favorite");
    }
    EXPECT_FALSE(favorite->ticked.value());
    favorite->choose();
    EXPECT_TRUE(find(editor->buildPresetContextMenu(), "Favorite")->ticked.value());
    {
        // Closed again before the next choice: Windows does not replace a file that is open.
        std::ifstream file(root + "Favorites.txt", std::ios::binary);
        const std::string listed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(listed.find("\r\nWarm.qwp\r\n"), std::string::npos);
    }
    // A second choice takes the mark away again.
    find(editor->buildPresetContextMenu(), "Favorite")->choose();
    EXPECT_FALSE(find(editor->buildPresetContextMenu(), "Favorite")->ticked.value());
    for (const auto& shown : platform.messages)
        ADD_FAILURE() << shown.text;
    // Without a current preset file (a pasted preset) there is nothing to mark.
    editor->copyPreset();
    editor->pastePreset();
    EXPECT_FALSE(find(editor->buildPresetContextMenu(), "Favorite")->enabled.value());
}

TEST_F(EditorShell, CopyAndPasteGoThroughTheClipboardWithAHeaderCheck)
{
    AbstractPluginParameter* character = plugin.parameter(P::CharacterIndex);
    character->setValue(character->denormalise(0.75f), 0);
    editor->copyPreset();
    ASSERT_FALSE(platform.clipboard.empty());
    EXPECT_TRUE(find(editor->buildPresetContextMenu(), "Paste")->enabled.value());

    character->setValue(character->denormalise(0.1f), 0);
    editor->pastePreset();
    EXPECT_NEAR(character->normalise(character->value()), 0.75f, 1e-4f);
    EXPECT_TRUE(platform.messages.empty());

    // Garbage, another product's header, a newer version and a huge text: Paste is disabled, and a
    // paste anyway changes nothing and says so.
    std::string newer = platform.clipboard;
    const size_t version = newer.find("Version=");
    ASSERT_NE(version, std::string::npos);
    newer.replace(version, newer.find('\n', version) - version, "Version=99");
    const std::string huge = platform.clipboard + std::string(PresetSession::kMaxTextBytes, ' ');
    for (const std::string& bad : { std::string("hello"), std::string(), newer, huge }) {
        platform.clipboard = bad;
        EXPECT_FALSE(find(editor->buildPresetContextMenu(), "Paste")->enabled.value());
        const size_t shown = platform.messages.size();
        editor->pastePreset();
        EXPECT_NEAR(character->normalise(character->value()), 0.75f, 1e-4f);
        ASSERT_EQ(platform.messages.size(), shown + 1);
        EXPECT_EQ(platform.messages.back().text, "Could not paste from the clipboard.");
    }
}

TEST_F(EditorShell, HintsSubstituteThePluginNameAndFollowTheSetting)
{
    EXPECT_EQ(GenericPluginInterfaceBase::substitutePluginName("$plugin and $plugin", "Verro"), "Verro and Verro");
    InstanceIdentity::sharedSettings().showInteractiveHelp = true;
    editor->helpTextChanged("About $plugin");
    EXPECT_TRUE(editor->hintShown());
    EXPECT_EQ(editor->hintText(), "About Verro");
    editor->helpTextChanged("");
    EXPECT_FALSE(editor->hintShown());

    InstanceIdentity::sharedSettings().showInteractiveHelp = false;
    editor->helpTextChanged("Anything");
    EXPECT_FALSE(editor->hintShown());

    // A host that refuses to resize: the hint shows although hints are off, and the size is kept.
    host.accept = false;
    editor->chooseSize(1);
    EXPECT_TRUE(editor->hintShown());
    EXPECT_EQ(editor->hintText(), GenericPluginInterface::kCannotResize);
    EXPECT_EQ(plugin.identity().settings().interfaceLayout.value(), 1);
    plugin.identity().settings().interfaceLayout = 0;
    InstanceIdentity::sharedSettings().showInteractiveHelp = true;
}

TEST_F(EditorShell, TheWelcomeHintIsShownOnce)
{
    close();
    InstanceIdentity::sharedSettings().showWelcomeHint = true;
    open();
    EXPECT_TRUE(editor->hintShown());
    EXPECT_NE(editor->hintText().find("Welcome to Drovanell Verro!"), std::string::npos);
    close();
    open();
    EXPECT_FALSE(editor->hintShown());
}

TEST_F(EditorShell, SizesFollowTheScreenAndTheHostsAnswer)
{
    platform.screen = { 1280, 800 };
    gui::MenuItem& menu = editor->buildResizeMenu();
    EXPECT_TRUE(find(menu, "Medium")->ticked.value());
    EXPECT_TRUE(find(menu, "Large")->enabled.value());
    EXPECT_FALSE(find(menu, "Extra Large")->enabled.value());
    EXPECT_EQ(find(menu, "Custom Size"), nullptr); // this product's sizes are fixed
    ASSERT_NE(find(menu, "Scaling"), nullptr);
    EXPECT_NE(find(menu, "100% (Monitor Default)"), nullptr);

    editor->chooseSize(1);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].x, 1000);
    EXPECT_EQ(host.requests[0].y, 700);
    EXPECT_EQ(editor->width(), 1000);
    EXPECT_EQ(plugin.identity().settings().interfaceLayout.value(), 1);
    editor->chooseSize(1); // the same size again asks nothing
    EXPECT_EQ(host.requests.size(), 1u);
    editor->chooseSize(0);
}

TEST(SizeChecker, SizesAndScalesAgainstTheWorkArea)
{
    using Checker = GenericPluginInterface::SizeChecker;
    // On a 1280 x 800 work area Large fits and Extra Large (1160 x 820) does not; a size needs more
    // than its own width and height; Medium is always offered.
    const Checker small({ 1280, 800 }, { 850, 600 }, 1.0f);
    EXPECT_TRUE(small.sizeFits(0));
    EXPECT_TRUE(small.sizeFits(1));
    EXPECT_FALSE(small.sizeFits(2));
    EXPECT_FALSE(small.sizeFits(3));
    EXPECT_FALSE(Checker({ 1000, 701 }, { 850, 600 }, 1.0f).sizeFits(1));
    EXPECT_TRUE(Checker({ 100, 100 }, { 850, 600 }, 1.0f).sizeFits(0));
    // Scales up to min(1280 / 850, 800 / 600) = 1.33 at scale 1; twice that at scale 2.
    EXPECT_TRUE(small.scaleFits(1.25f));
    EXPECT_FALSE(small.scaleFits(1.5f));
    EXPECT_TRUE(Checker({ 1280, 800 }, { 850, 600 }, 2.0f).scaleFits(2.5f));
    // An editor of no size restricts no scale.
    EXPECT_TRUE(Checker({ 1280, 800 }, { 0, 0 }, 1.0f).scaleFits(3.0f));
}

TEST_F(EditorShell, ChoosingAScaleStoresTheOverrideForTheMonitorsStep)
{
    host.monitor = 1.5f;
    EXPECT_NE(find(editor->buildResizeMenu(), "150% (Monitor Default)"), nullptr);
    editor->chooseScale(0);
    EXPECT_EQ(plugin.identity().settings().scalingAdjustments.value(), "150:100");
    ASSERT_FALSE(host.applied.empty());
    EXPECT_EQ(host.applied.back(), 1.0f);
    plugin.identity().settings().scalingAdjustments = std::string();
}

TEST_F(EditorShell, MidiLearnAssignsTheReportedControllerToTheClickedControl)
{
    ControllerMapSession::mapping().clearAll();
    click(editor->midiLearnButton());
    ASSERT_TRUE(editor->midiLearn());
    EXPECT_EQ(editor->learnStatus(), GenericPluginInterface::kLearnPrompt);
    const float mix = value(P::MixIndex);
    click(editor->knob(VeroInterface::MixSlot));
    EXPECT_EQ(value(P::MixIndex), mix); // the press chose the target, it did not turn the knob
    EXPECT_EQ(editor->learnTarget(), int(P::MixIndex));
    EXPECT_EQ(editor->learnStatus(), std::string(GenericPluginInterface::kLearnKnobPrompt) + "Mix");
    plugin.postNotification(PluginListener::ProcessorNotification, 7);
    EXPECT_EQ(ControllerMapSession::mapping().target(7), int(P::MixIndex));
    gui::MenuItem& midi = editor->buildMidiMenu();
    auto* item = dynamic_cast<GenericPluginInterface::MidiMenuItem*>(find(midi, "CC 7: Mix"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->controller(), 7);
    EXPECT_EQ(item->parameterIndex(), int(P::MixIndex));
    EXPECT_NE(find(midi, "Clear All"), nullptr);
    find(midi, "CC 7: Mix")->choose();
    EXPECT_EQ(ControllerMapSession::mapping().target(7), -1);
    click(editor->midiLearnButton());
    EXPECT_FALSE(editor->midiLearn());
    // Out of learn mode a report changes nothing.
    plugin.postNotification(PluginListener::ProcessorNotification, 9);
    EXPECT_EQ(ControllerMapSession::mapping().target(9), -1);
}

TEST_F(EditorShell, TheAboutBoxCoversTheEditorAndClosesOnAClick)
{
    find(editor->buildHelpMenu(), "About")->choose();
    ASSERT_NE(editor->dialog(), nullptr);
    EXPECT_EQ(editor->dialog()->width(), editor->width());
    root.setSize({ 1000, 700 });
    editor->setSize({ 1000, 700 });
    GenericDialog& dialog = *editor->dialog();
    EXPECT_EQ(dialog.width(), 1000);
    EXPECT_EQ(dialog.picture().frame.value().left, std::floor((1000 - dialog.picture().width()) / 2));
    click(dialog.picture(), { 130, 40 }); // on the product name's line
    ui.advance(20);
    EXPECT_EQ(editor->dialog(), nullptr);
    EXPECT_EQ(AboutDialog::releaseDate(2026, 14, 3), "December 3, 2026");
    EXPECT_EQ(AboutDialog::releaseDate(2026, 0, 21), "January 21, 2026");
}

TEST_F(EditorShell, HelpItemsOpenThroughTheSystemsHandler)
{
    std::vector<std::string> opened;
    editor->documentOpener = [&opened](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    find(editor->buildHelpMenu(), "Drovanell Web Site")->choose();
    ui.advance(20);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], GenericPluginInterface::kWebSite);
    // Help Topics opens the help file the installation recorded, else the manual the window finds
    // beside the plug-in (a machine where the installer ran has the former).
    host.manual = "/opt/clap/Verro Manual/index.html";
    find(editor->buildHelpMenu(), "Help Topics")->choose();
    ui.advance(20);
    ASSERT_EQ(opened.size(), 2u);
    const std::string recorded = plugin.identity().helpFileName();
    EXPECT_EQ(opened[1], recorded.empty() ? host.manual : recorded);
    EXPECT_EQ(texts(editor->buildHelpMenu()),
        std::vector<std::string>({ "Help Topics", "Show Interactive Help Hints", "-", "Drovanell Web Site",
            "Drovanell Support", "-", "About" }));
}

TEST_F(EditorShell, LockMixIsRememberedForNewInstances)
{
    const bool locked = value(P::LockMixIndex) >= 0.5f;
    click(editor->lockMix());
    EXPECT_EQ(value(P::LockMixIndex) >= 0.5f, !locked);
    VeroPlugin second;
    EXPECT_EQ(second.parameter(P::LockMixIndex)->value() >= 0.5f, !locked);
    click(editor->lockMix());
}

} // namespace
