#pragma once
// [main-thread, locked] The instances of this library in the process: used to keep the instance
// numbers restored from saved states unique while the instances live.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace core {

class GenericPlugin;

class GenericPluginInstanceList
{
public:
    // The process-wide list of this library.
    static GenericPluginInstanceList& shared();

    void add(GenericPlugin* plugin);
    void remove(GenericPlugin* plugin);
    int count() const;
    GenericPlugin* get(int index) const;

    // Succeeds when no other instance holds `number`.
    bool claimIndex(const GenericPlugin* claimant, int32_t number);

private:
    mutable std::mutex lock_;
    std::vector<GenericPlugin*> instances_;
};

} // namespace core
