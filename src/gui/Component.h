#pragma once
// Base of everything that lives in a user interface: registered with it for its lifetime, able to
// observe other components, and the target of events posted to the UI thread.

#include "support/PropertyOwner.h"

#include <vector>

namespace gui {

class UserInterface;

class Component : public support::PropertyOwner
{
public:
    explicit Component(UserInterface& ui);
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    UserInterface& userInterface() const { return ui_; }

    void propertyChanged(support::AbstractProperty*) override { }
    // Delivered by a posted event (UserInterface::postEvent) on the UI thread.
    virtual void componentNotification(int code) { }
    // An observed component tells its observers that it is going away.
    virtual void removeObserver(Component* observer) { }

    // Starts watching `other`: when this component dies it tells `other` through removeObserver.
    void observe(Component* other);
    void stopObserving(Component* other);

private:
    UserInterface& ui_;
    std::vector<Component*> observed_;
};

} // namespace gui
