/*
 * Keeps the A/B comparison slots and the undo ring in step with the live state through
 * PluginState's takeSnapshot and restoreSnapshot. Each snapshot records the compare slot that was
 * current when it was taken, so undo and redo can switch slots as they restore. Recording or
 * stepping marks the comparison changed, and copying into the other slot clears that mark.
 */
#include "core/PluginSnapshots.h"

#include "core/PluginState.h"

#include <algorithm>

namespace core {

void CompareStates::select(int32_t slot)
{
    if (slot == current_ || slot < 0 || slot > 1)
        return;
    // The snapshot is taken before current_ changes, so it carries the slot being left.
    state_.takeSnapshot(slots_[current_], "");
    current_ = slot;
}

void CompareStates::copyToOther()
{
    state_.takeSnapshot(slots_[1 - current_], "");
    changed_ = false;
}

void CompareStates::initialise()
{
    if (initialised_)
        return;
    state_.takeSnapshot(slots_[current_], "");
    copyToOther();
    initialised_ = true;
}

void CompareStates::toggle()
{
    select(1 - current_);
    state_.restoreSnapshot(slots_[current_]);
    state_.undoHistory().record();
}

void UndoHistory::record()
{
    position_ = (position_ + 1) % kCapacity;
    state_.takeSnapshot(snapshots_[position_], "");
    redoCount_ = 0;
    undoCount_ = std::min(undoCount_ + 1, kCapacity);
    state_.compareStates().setChanged();
}

void UndoHistory::step(int direction)
{
    // Adding kCapacity keeps the sum non-negative: from position 0, a step of -1 gives 99.
    position_ = (position_ + direction + kCapacity) % kCapacity;
    const PluginSnapshot& snapshot = snapshots_[position_];
    state_.compareStates().select(snapshot.compareSlot);
    state_.restoreSnapshot(snapshot);
    state_.compareStates().setChanged();
}

bool UndoHistory::undo()
{
    if (undoCount_ < 1)
        return false;
    step(-1);
    --undoCount_;
    redoCount_ = std::min(redoCount_ + 1, kCapacity);
    return true;
}

bool UndoHistory::redo()
{
    if (redoCount_ < 1)
        return false;
    step(+1);
    undoCount_ = std::min(undoCount_ + 1, kCapacity);
    --redoCount_;
    return true;
}

void UndoHistory::initialise()
{
    if (position_ == 0 && undoCount_ == 0 && redoCount_ == 0)
        state_.takeSnapshot(snapshots_[0], "Initial state");
}

} // namespace core
