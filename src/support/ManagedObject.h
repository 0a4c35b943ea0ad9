#pragma once
// Base of objects that an owner keeps in a list of unrelated types and deletes through one pointer
// type (adapters, listeners, handlers).

namespace support {

class ManagedObject
{
public:
    virtual ~ManagedObject() = default;
};

} // namespace support
