#pragma once
// [main-thread, locked] The instances of this library in the process: used to hand out instance
// numbers that stay unique while the instances live.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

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

    // The next unused instance number; raises the counter.
    int32_t nextIndex();
    // Succeeds when no other instance holds `number`; then raises the counter above it.
    bool claimIndex(const GenericPlugin* claimant, int32_t number);

private:
    mutable std::mutex lock_;
    std::vector<GenericPlugin*> instances_;
    int32_t counter_ = 0;
};
