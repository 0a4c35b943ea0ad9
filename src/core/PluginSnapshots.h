#pragma once
// Snapshots of an instance's state, and the two features built on them: an undo history of 100
// steps and the A/B comparison. The editor decides when to record and when to step.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace core {

class PluginState;

// The current preset: its name, its file and whether the user changed it since loading.
struct PresetState
{
    std::string name;
    std::string path;
    bool modified = false;
    bool operator==(const PresetState&) const = default;
};

struct PluginSnapshot
{
    std::string label;
    PresetState preset;
    int32_t compareSlot = 0;
    std::vector<float> values;
    std::vector<int32_t> extraList;
    std::map<std::string, std::string> customValues;
};

// A fixed number of snapshots, allocated up front.
class SnapshotList
{
public:
    explicit SnapshotList(int capacity)
        : entries_(static_cast<size_t>(capacity))
    {
    }
    int capacity() const { return static_cast<int>(entries_.size()); }
    PluginSnapshot& operator[](int slot) { return entries_[static_cast<size_t>(slot)]; }
    const PluginSnapshot& operator[](int slot) const { return entries_[static_cast<size_t>(slot)]; }

private:
    std::vector<PluginSnapshot> entries_;
};

// [main-thread] The two A/B slots.
class CompareStates
{
public:
    explicit CompareStates(PluginState& state)
        : state_(state)
        , slots_(2)
    {
    }

    int32_t current() const { return current_; }
    bool changed() const { return changed_; }
    bool initialised() const { return initialised_; }
    void setChanged() { changed_ = true; }

    // Stores the current state in the current slot and makes `slot` current. The caller restores
    // the new slot's snapshot.
    void select(int32_t slot);
    // Stores the current state in the other slot.
    void copyToOther();
    // The editor's first look: both slots start as the current state.
    void initialise();
    // Switches to the other slot, restores it and records an undo step.
    void toggle();
    const PluginSnapshot& slot(int32_t index) const { return slots_[index]; }

private:
    PluginState& state_;
    SnapshotList slots_;
    int32_t current_ = 0;
    bool changed_ = false;
    bool initialised_ = false;
};

// [main-thread] A ring of 100 snapshots with undo and redo counts.
class UndoHistory
{
public:
    static constexpr int kCapacity = 100;

    explicit UndoHistory(PluginState& state)
        : state_(state)
        , snapshots_(kCapacity)
    {
    }

    int32_t position() const { return position_; }
    int32_t undoCount() const { return undoCount_; }
    int32_t redoCount() const { return redoCount_; }
    const PluginSnapshot& snapshot(int slot) const { return snapshots_[slot]; }

    // Records the current state as a new step; the oldest step falls out after 100.
    void record();
    bool undo();
    bool redo();
    // The editor's first look: an empty history takes snapshot 0 as "Initial state".
    void initialise();

private:
    void step(int direction);

    PluginState& state_;
    SnapshotList snapshots_;
    int32_t position_ = 0;
    int32_t undoCount_ = 0;
    int32_t redoCount_ = 0;
};

} // namespace core
