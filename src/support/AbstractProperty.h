#pragma once
// The untyped part of an observable property: the owner to tell about changes.

#include "support/PropertyOwner.h"

namespace support {

class AbstractProperty
{
public:
    explicit AbstractProperty(PropertyOwner* owner = nullptr)
        : owner_(owner)
    {
    }
    AbstractProperty(const AbstractProperty&) = delete;
    AbstractProperty& operator=(const AbstractProperty&) = delete;

    PropertyOwner* owner() const { return owner_; }
    void setOwner(PropertyOwner* owner) { owner_ = owner; }

protected:
    ~AbstractProperty() = default;

    void notifyOwner()
    {
        if (owner_ != nullptr)
            owner_->propertyChanged(this);
    }

private:
    PropertyOwner* owner_; // not owned, may be null
};

} // namespace support
