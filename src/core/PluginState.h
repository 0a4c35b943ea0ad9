#pragma once
// The state of a core beyond its preset: the state chunk the host saves (the parameter block and
// the extras block), the snapshots behind the undo history and the A/B comparison, and the custom
// values and extra list saved with them.

#include "core/PluginSnapshots.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace presets {
class BinaryDataReader;
class BinaryDataWriter;
}

namespace core {

class GenericPlugin;

class PluginState
{
public:
    explicit PluginState(GenericPlugin& plugin);

    PluginState(const PluginState&) = delete;
    PluginState& operator=(const PluginState&) = delete;

    // [main-thread] State chunk: the parameter block and the extras block.
    bool write(presets::BinaryDataWriter& writer) const;
    bool read(presets::BinaryDataReader& reader);
    bool writeExtras(presets::BinaryDataWriter& writer) const;
    bool readExtras(presets::BinaryDataReader& reader);

    // [main-thread] Snapshots back the undo history and the A/B comparison.
    void takeSnapshot(PluginSnapshot& snapshot, const std::string& label) const;
    void restoreSnapshot(const PluginSnapshot& snapshot);
    UndoHistory& undoHistory() { return undoHistory_; }
    CompareStates& compareStates() { return compareStates_; }

    // [main-thread] Custom values saved with the state.
    const std::map<std::string, std::string>& customValues() const { return customValues_; }
    void setCustomValues(const std::map<std::string, std::string>& values);
    const std::vector<int32_t>& extraList() const { return extraList_; }

private:
    GenericPlugin& plugin_;
    std::map<std::string, std::string> customValues_;
    std::vector<int32_t> extraList_;
    UndoHistory undoHistory_;
    CompareStates compareStates_;
};

} // namespace core
