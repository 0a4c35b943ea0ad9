#pragma once
// The link between the editor's value controls and the core's parameters. Each bound control gets
// its parameter's range, value and help text; each of its gestures becomes one host automation
// gesture on the core (begin, changes, end), and the end of a gesture is reported once, so that the
// editor records one undo step for it. Changes from elsewhere (host automation, presets, undo) reach
// the controls through refreshControls, which never reports back to the core.
//
// Continuous parameters map their normalised value onto kSteps control steps; list parameters use
// their item indexes directly.
//
// [main-thread] Every operation.

#include "gui/ValueControlListener.h"

#include <functional>
#include <vector>

namespace params {
class AbstractPluginParameter;
}

namespace core {
class GenericPlugin;
}

namespace gui {
class ValueControl;
}

namespace editor {

class ControlChangeManager : public gui::ValueControlListener
{
public:
    static constexpr int kSteps = 4096;

    explicit ControlChangeManager(core::GenericPlugin& core);
    ~ControlChangeManager() override;
    ControlChangeManager(const ControlChangeManager&) = delete;
    ControlChangeManager& operator=(const ControlChangeManager&) = delete;

    // Binds `control` to parameter `index` (a control has one parameter; binding again moves it).
    // Returns false for an unknown index.
    bool bind(gui::ValueControl& control, int index);
    // Forgets the control (an open gesture is closed on the core first).
    void unbind(gui::ValueControl& control);
    void unbindAll();
    // Sets the controls of parameter `index` (-1: every parameter) to the core's values.
    void refreshControls(int index);
    // The controls bound to a parameter.
    std::vector<gui::ValueControl*> controlsOf(int index) const;

    static int controlValueOf(const params::AbstractPluginParameter& parameter, float value);
    static float parameterValueOf(const params::AbstractPluginParameter& parameter, int controlValue);

    // Told after each finished edit of a parameter (one gesture, or one change outside a gesture).
    std::function<void(int index)> editFinished;
    // Told after every change a control made, with the parameter's new value.
    std::function<void(int index, float value)> valueShown;

    void changed(gui::ValueControl& control, int phase, int delta) override;

private:
    struct Binding
    {
        gui::ValueControl* control;
        int index;
        bool gestureOpen;
        bool moved; // the open gesture changed the value
    };
    Binding* find(const gui::ValueControl& control);
    void apply(Binding& binding);

    core::GenericPlugin& core_;
    std::vector<Binding> bindings_;
    bool refreshing_ = false;
};

} // namespace editor
