#pragma once
// Told by its observable properties when one of them changes value.

namespace support {

class AbstractProperty;

class PropertyOwner
{
public:
    virtual ~PropertyOwner() = default;
    // [owner's thread] `property` is the part of the property that changed; compare it with the
    // addresses of the owner's properties to see which one.
    virtual void propertyChanged(AbstractProperty* property) = 0;
};

} // namespace support
