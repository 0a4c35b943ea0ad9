#pragma once
// A product editor on a real core in a user interface with the fake platform and a hand-driven
// clock, 850 x 600, and an editor host that records what the editor asks of its window.

#include "ControlTestSupport.h"
#include "FakePlatform.h"

#include "core/Settings.h"
#include "core/VeroPlugin.h"
#include "editor/VeroInterface.h"
#include "gui/RootControl.h"
#include "support/SettingSerializer.h"

#include <memory>
#include <string>
#include <vector>

namespace testeditor {

// Records the core's host gestures.
class GestureAdapter : public core::GenericPluginAdapter
{
public:
    std::vector<int> gestures; // index for a begin, -1 - index for an end
    void parameterValueChanged(int, float) override { }
    void controllerMapChanged() override { }
    void endParameterGesture(int index) override { gestures.push_back(-1 - index); }
    void latencyChanged() override { }
    void sendMidiToProcessor(const uint8_t*) override { }
    void parametersChanged(int) override { }
    void stateChanged(int) override { }
    void transferMeasurements() override { }
    void forwardToProcessor(int, int) override { }
    void beginParameterGesture(int index) override { gestures.push_back(index); }
    void publishParameterValue(int, float) override { }
};

class RecordingHost : public editor::EditorHost
{
public:
    bool requestResize(float width, float height) override
    {
        requests.push_back({ width, height });
        return accept;
    }
    float monitorScale() const override { return monitor; }
    void applyBackingScale(float scale) override { applied.push_back(scale); }
    std::string manualLocation() const override { return manual; }
    bool accept = true;
    std::string manual;
    float monitor = 1.0f;
    std::vector<gui::Point> requests;
    std::vector<float> applied;
};

class ScreenPlatform : public testui::FakePlatform
{
public:
    gui::Point availableScreenSize() const override { return screen; }
    gui::Point screen { 1920, 1080 };
};

struct EditorFixture
{
    EditorFixture()
        : ui(&platform)
        , root(ui)
    {
        core::InstanceIdentity::sharedSettings().showWelcomeHint = false;
        plugin.setAdapter(&adapter);
        root.setFrame({ 0, 0, 850, 600 });
        if (auto reader = support::SettingSerializer::createReader(settingsKey()))
            storedPresetFolder_ = reader->stringValue("PresetFolder", std::string(), std::string());
        open();
    }
    // The tests change the preset folder of every later instance; on Windows that setting lives in the
    // registry that all test programs share, so the one found is put back.
    ~EditorFixture()
    {
        close();
        if (auto writer = support::SettingSerializer::createWriter(settingsKey()))
            writer->stringValue("PresetFolder", storedPresetFolder_, std::string());
    }
    std::string settingsKey() const
    {
        return support::SettingSerializer::productKey(plugin.identity().productName(), plugin.info().version->major());
    }
    void open()
    {
        editor = std::make_unique<editor::VeroInterface>(ui, plugin, &host);
        editor->parent = &root;
    }
    void close() { editor.reset(); }
    void click(gui::Control& c, gui::Point at = { -1, -1 })
    {
        const gui::Point p = c.toRoot(at.x < 0 ? gui::Point { c.width() / 2, c.height() / 2 } : at);
        root.press(gui::LeftButton, p, 0);
        root.release(gui::LeftButton, p, 0);
    }
    // Drags vertically on a control by `dy` pixels in steps.
    void drag(gui::Control& c, float dy)
    {
        const gui::Point p = c.toRoot({ c.width() / 2, c.height() / 2 });
        root.press(gui::LeftButton, p, 0);
        for (int i = 1; i <= 4; ++i) {
            ui.now += 20;
            root.move({ p.x, p.y + dy * float(i) / 4 }, gui::LeftButtonHeld);
        }
        root.release(gui::LeftButton, { p.x, p.y + dy }, 0);
    }
    // The texts of a menu's items, "-" for separators.
    static std::vector<std::string> texts(const gui::Menu& menu)
    {
        std::vector<std::string> result;
        for (int i = 0; i < menu.size(); ++i)
            if (menu.item(i)->visible.value())
                result.push_back(menu.item(i)->text.value());
        return result;
    }
    static gui::MenuItem* find(const gui::Menu& menu, const std::string& text)
    {
        for (int i = 0; i < menu.size(); ++i) {
            if (menu.item(i)->text.value() == text)
                return menu.item(i);
            if (gui::MenuItem* inner = find(*menu.item(i), text))
                return inner;
        }
        return nullptr;
    }

    core::VeroPlugin plugin;
    GestureAdapter adapter;
    ScreenPlatform platform;
    testui::ManualUserInterface ui;
    gui::RootControl root;
    RecordingHost host;
    std::unique_ptr<editor::VeroInterface> editor;
    std::string storedPresetFolder_;
};

} // namespace testeditor
