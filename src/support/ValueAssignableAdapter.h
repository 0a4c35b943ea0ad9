#pragma once
// A value sink owned by whoever made it and placed in another object's listener list (a parameter's,
// for example). The owner deletes it through ManagedObject.

#include "support/ManagedObject.h"
#include "support/ValueAssignable.h"

namespace support {

template <class T> class ValueAssignableAdapter : public ManagedObject, public ValueAssignable<T>
{
};

} // namespace support
