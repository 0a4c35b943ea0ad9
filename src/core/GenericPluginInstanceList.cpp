/*
 * Holds the core instances in one process-wide vector guarded by a mutex that every member takes,
 * so callers always see a consistent list; claimIndex scans all of it.
 */
#include "core/GenericPluginInstanceList.h"

#include "core/GenericPlugin.h"

namespace core {

GenericPluginInstanceList& GenericPluginInstanceList::shared()
{
    static GenericPluginInstanceList list;
    return list;
}

void GenericPluginInstanceList::add(GenericPlugin* plugin)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Inserted at the front, so get(0) is the instance added last.
    instances_.insert(instances_.begin(), plugin);
}

void GenericPluginInstanceList::remove(GenericPlugin* plugin)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Removes every copy of the pointer; an absent pointer changes nothing.
    std::erase(instances_, plugin);
}

int GenericPluginInstanceList::count() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(instances_.size());
}

GenericPlugin* GenericPluginInstanceList::get(int index) const
{
    std::lock_guard<std::mutex> guard(lock_);
    // Negative or too large indexes give null.
    return index >= 0 && index < static_cast<int>(instances_.size()) ? instances_[static_cast<size_t>(index)] : nullptr;
}

bool GenericPluginInstanceList::claimIndex(const GenericPlugin* claimant, int32_t number)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (GenericPlugin* other : instances_)
        if (other != claimant && other->identity().number() == number)
            return false;
    return true;
}

} // namespace core
