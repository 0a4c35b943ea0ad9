/*
 * Keeps value controls and core parameters in step in both directions. bind copies a parameter's
 * range, default, value and help text onto a control and makes this object its listener. changed
 * then turns each Begin/Change/End phase into gesture calls on the core, writes the value through
 * apply and mirrors it onto the parameter's other controls. refreshControls works the other way,
 * and the refreshing_ flag makes changed ignore the control writes that bind and refreshControls
 * cause.
 */
#include "editor/ControlChangeManager.h"

#include "core/GenericPlugin.h"
#include "gui/ValueControl.h"
#include "params/AbstractPluginParameter.h"

#include <algorithm>
#include <cmath>

using core::GenericPlugin;
using params::AbstractPluginParameter;

namespace editor {

ControlChangeManager::ControlChangeManager(GenericPlugin& core)
    : core_(core)
{
}

ControlChangeManager::~ControlChangeManager()
{
    unbindAll();
}

int ControlChangeManager::controlValueOf(const AbstractPluginParameter& parameter, float value)
{
    // List parameters use the value as an item index, rounded to the nearest integer.
    if (!parameter.isContinuous())
        return int(std::lround(value));
    const float n = parameter.normalise(value);
    // Continuous parameters: a normalised 0.5 becomes step 2048 of 4096, out-of-range results are
    // clamped, and a non-finite result counts as 0.
    return int(std::lround(std::clamp(std::isfinite(n) ? n : 0.0f, 0.0f, 1.0f) * float(kSteps)));
}

float ControlChangeManager::parameterValueOf(const AbstractPluginParameter& parameter, int controlValue)
{
    if (!parameter.isContinuous())
        return float(controlValue);
    // The inverse of controlValueOf: step 2048 gives denormalise(0.5).
    return parameter.denormalise(float(controlValue) / float(kSteps));
}

bool ControlChangeManager::bind(gui::ValueControl& control, int index)
{
    AbstractPluginParameter* parameter = core_.parameter(index);
    if (parameter == nullptr)
        return false;
    // Unbinding first keeps one Binding per control, so binding a control again moves it to the
    // new parameter.
    unbind(control);
    if (parameter->isContinuous()) {
        control.minimum = 0;
        control.maximum = kSteps;
    } else {
        control.minimum = int(std::lround(parameter->minimum()));
        // A list with a single item (minimum = maximum = 0) still gets a range of 0 to 1.
        control.maximum = std::max(int(std::lround(parameter->maximum())), control.minimum + 1);
    }
    control.defaultValue = controlValueOf(*parameter, parameter->defaultValue());
    control.parameterIndex = index;
    if (control.helpText.value().empty())
        control.helpText = parameter->helpText();
    control.setListener(this);
    bindings_.push_back({ &control, index, false, false });
    // Set around the write so that changed ignores the notification it may cause.
    refreshing_ = true;
    control.value = controlValueOf(*parameter, parameter->value());
    refreshing_ = false;
    return true;
}

void ControlChangeManager::unbind(gui::ValueControl& control)
{
    const auto it = std::find_if(
        bindings_.begin(), bindings_.end(), [&control](const Binding& b) { return b.control == &control; });
    if (it == bindings_.end())
        return;
    if (it->gestureOpen)
        core_.changes().endGesture(it->index);
    control.setListener(nullptr);
    bindings_.erase(it);
}

void ControlChangeManager::unbindAll()
{
    // unbind erases the entry it finds, so removing the last one each time empties the list.
    while (!bindings_.empty())
        unbind(*bindings_.back().control);
}

ControlChangeManager::Binding* ControlChangeManager::find(const gui::ValueControl& control)
{
    for (Binding& b : bindings_)
        if (b.control == &control)
            return &b;
    return nullptr;
}

std::vector<gui::ValueControl*> ControlChangeManager::controlsOf(int index) const
{
    std::vector<gui::ValueControl*> result;
    for (const Binding& b : bindings_)
        if (b.index == index)
            result.push_back(b.control);
    return result;
}

void ControlChangeManager::refreshControls(int index)
{
    refreshing_ = true;
    for (const Binding& b : bindings_) {
        if (index >= 0 && b.index != index)
            continue;
        // A control in the user's hands keeps what the user does with it.
        if (b.gestureOpen || b.control->gestureActive())
            continue;
        if (const AbstractPluginParameter* parameter = core_.parameter(b.index))
            b.control->value = controlValueOf(*parameter, parameter->value());
    }
    refreshing_ = false;
}

void ControlChangeManager::apply(Binding& binding)
{
    AbstractPluginParameter* parameter = core_.parameter(binding.index);
    const float value = parameterValueOf(*parameter, binding.control->value);
    parameter->setValue(value, 0);
    // Other controls of the same parameter follow at once.
    for (const Binding& other : bindings_)
        if (other.index == binding.index && other.control != binding.control && !other.control->gestureActive())
            other.control->value = binding.control->value.value();
    core_.presetSession().setModified(true);
    // valueShown receives the value read back from the parameter after setValue.
    if (valueShown)
        valueShown(binding.index, parameter->value());
}

void ControlChangeManager::changed(gui::ValueControl& control, int phase, int)
{
    // Value writes made by bind and refreshControls end here, so they never reach the core.
    if (refreshing_)
        return;
    Binding* binding = find(control);
    if (binding == nullptr)
        return;
    const int index = binding->index;
    switch (phase) {
    case gui::ValueControl::Begin:
        // A second Begin while a gesture is open is ignored.
        if (!binding->gestureOpen) {
            binding->gestureOpen = true;
            binding->moved = false;
            core_.changes().beginGesture(index);
        }
        break;
    case gui::ValueControl::Change:
        if (!binding->gestureOpen) {
            // A change without a gesture (a click on a button, a menu choice) is a gesture of its own.
            core_.changes().beginGesture(index);
            apply(*binding);
            core_.changes().endGesture(index);
            if (editFinished)
                editFinished(index);
        } else {
            binding->moved = true;
            apply(*binding);
        }
        break;
    case gui::ValueControl::End:
        if (binding->gestureOpen) {
            binding->gestureOpen = false;
            core_.changes().endGesture(index);
            // A gesture that never changed the value, such as a press and release, reports no
            // finished edit.
            if (binding->moved && editFinished)
                editFinished(index);
        }
        break;
    default:
        break;
    }
}

} // namespace editor
