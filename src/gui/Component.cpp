/*
 * Registers each component with its user interface for its lifetime. Each component keeps a list
 * of the components it observes, and its destructor calls removeObserver on every one before
 * unregistering.
 */
#include "gui/Component.h"

#include "gui/UserInterface.h"

#include <algorithm>

namespace gui {

Component::Component(UserInterface& ui)
    : ui_(ui)
{
    ui_.registerComponent(this);
}

Component::~Component()
{
    for (Component* c : observed_)
        c->removeObserver(this);
    observed_.clear();
    ui_.unregisterComponent(this);
}

void Component::observe(Component* other)
{
    // Null and duplicate entries are ignored, so each observed component hears removeObserver
    // once.
    if (other != nullptr && std::find(observed_.begin(), observed_.end(), other) == observed_.end())
        observed_.push_back(other);
}

void Component::stopObserving(Component* other)
{
    observed_.erase(std::remove(observed_.begin(), observed_.end(), other), observed_.end());
}

} // namespace gui
