// The state chunk of an instance, and its snapshots.
//
// Parameter block: "QWBS", version 1, count N, N floats (list parameters store their index).
// Extras block: the plug-in code, version 3, preset name, instance number, track-link flag, instance
// label, preset-modified flag (from version 2), and a "CuSV" block of custom values that also
// carries the per-track index under "_PerTrackIndex" (from version 3).

#include "core/GenericPlugin.h"

#include "params/AbstractPluginParameter.h"
#include "presets/BinaryDataReader.h"
#include "presets/BinaryDataWriter.h"
#include "presets/CustomValues.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The writer puts this tag and version in front of the block, and readState rejects a chunk whose
// tag differs.
constexpr char kParameterBlockTag[] = "QWBS";
constexpr int32_t kParameterBlockVersion = 1;
// readExtras reads the preset-modified flag only from version 2 on, and the custom-value block
// only from version 3 on, so older chunks still load.
constexpr int32_t kExtrasVersion = 3;

} // namespace

bool GenericPlugin::writeState(BinaryDataWriter& writer) const
{
    const int count = parameterCount();
    writer.writeHeader(kParameterBlockTag, kParameterBlockVersion);
    // The count is stored ahead of the values, so a reader with a different number of parameters
    // still knows how many floats follow.
    writer.writeInt32(count);
    for (int i = 0; i < count; ++i)
        writer.writeFloat(parameter(i)->value());
    return writer.good();
}

bool GenericPlugin::readState(BinaryDataReader& reader)
{
    // On a bad header this returns before beginUpdate, so no update bracket is left open and no
    // parameter is touched.
    if (!reader.readHeader(kParameterBlockTag) || !reader.good())
        return false;

    // The setValue calls below are reported together when the bracket closes at endUpdate, not
    // once per parameter.
    beginUpdate();
    const int32_t stored = reader.readInt32();
    const int count = parameterCount();
    // Each value takes four bytes: a count beyond what the chunk holds is damaged data, and the
    // reads below fail at the end of the chunk without looping over the claimed count.
    for (int32_t j = 0; j < stored && reader.good(); ++j) {
        const float value = reader.readFloat();
        if (!reader.good())
            break;
        // Values past the core's own count are still read, which keeps the reader in step with the
        // data. With 12 stored values and 10 parameters, values 10 and 11 are read and dropped.
        if (j < count)
            parameter(j)->setValue(value, 0);
    }
    // Parameters the chunk did not cover return to their defaults. With 8 stored values and 10
    // parameters, parameters 8 and 9 get defaults. A negative stored count resets every parameter.
    for (int j = stored < 0 ? 0 : stored; j < count; ++j)
        parameter(j)->setValue(parameter(j)->defaultValue(), 0);
    // This marks the bracket as a reset of all parameters, which the adapter hears when endUpdate
    // closes it.
    markAllChanged();
    endUpdate();
    // A truncated chunk returns false, but the parameters read before the end keep their new
    // values.
    return reader.good();
}

bool GenericPlugin::writeExtras(BinaryDataWriter& writer) const
{
    // The plug-in code is the block's tag, so readExtras fails at the header on a chunk written by
    // a plug-in with another code.
    writer.writeHeader(info_.code.c_str(), kExtrasVersion);
    writer.writeString(presetState_.name);
    writer.writeInt32(instanceNumber_);
    writer.writeInt32(trackLinked_ ? 1 : 0);
    writer.writeString(instanceLabel_);
    writer.writeInt32(presetState_.modified ? 1 : 0);
    // The map is copied so the per-track index can be added without changing customValues_.
    // readExtras takes the key out again.
    std::map<std::string, std::string> values = customValues_;
    // Sixteen characters hold any int32 in decimal: at most 11 characters, plus the terminator.
    char index[16];
    std::snprintf(index, sizeof index, "%d", perTrackIndex_);
    values[kPerTrackIndexKey] = index;
    writeCustomValues(writer, values);
    return writer.good();
}

bool GenericPlugin::readExtras(BinaryDataReader& reader)
{
    if (!reader.readHeader(info_.code.c_str()))
        return false;
    // The header's version decides which of the later fields exist in the chunk.
    const int32_t version = reader.version;

    // The copy starts from the current preset state, so fields the chunk does not carry keep their
    // present values.
    PresetState preset = presetState_;
    preset.name = reader.readString();
    preset.path = findPresetPath(preset.name);
    const int32_t instanceNumber = reader.readInt32();
    trackLinked_ = reader.readInt32() != 0;
    const std::string label = reader.readString();
    // trackLinked_ is already assigned at this point. The label, the instance number and the
    // preset are applied only when all four fields were read.
    if (!reader.good())
        return false;

    if (label != instanceLabel_) {
        instanceLabel_ = label;
        if (info_.hasFlag(GenericPluginInfo::AcceptsTrackInfo))
            notifyListeners(ExtrasRead, 0);
    }
    // -1 stands for no number. Any other number is taken only when claimInstanceNumber succeeds
    // for it.
    if (instanceNumber != instanceNumber_ && instanceNumber != -1 && claimInstanceNumber(instanceNumber))
        instanceNumber_ = instanceNumber;

    // A version 1 chunk keeps the modified flag of the current preset state.
    if (version >= 2)
        preset.modified = reader.readInt32() != 0;
    setPresetState(preset);

    // Chunks before version 3 carry no custom values, so the current ones are dropped and the
    // listeners told.
    if (version < 3) {
        customValues_.clear();
        notifyListeners(CustomValuesChanged, 0);
    } else {
        std::map<std::string, std::string> values;
        readCustomValues(reader, values);
        auto perTrack = values.find(kPerTrackIndexKey);
        if (perTrack != values.end()) {
            // strtol gives 0 for text that is not a number. The key is then erased, so
            // customValues_ never holds it. When the key is absent, perTrackIndex_ keeps its
            // value.
            perTrackIndex_ = static_cast<int32_t>(std::strtol(perTrack->second.c_str(), nullptr, 10));
            values.erase(perTrack);
        }
        customValues_ = std::move(values);
        notifyListeners(CustomValuesChanged, 0);
    }
    return reader.good();
}

void GenericPlugin::takeSnapshot(PluginSnapshot& snapshot, const std::string& label) const
{
    snapshot.label = label;
    snapshot.preset = presetState_;
    snapshot.compareSlot = compareStates_.current();
    const int count = parameterCount();
    snapshot.values.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        snapshot.values[static_cast<size_t>(i)] = parameter(i)->value();
    snapshot.extraList = extraList_;
    snapshot.customValues = customValues_;
}

void GenericPlugin::restoreSnapshot(const PluginSnapshot& snapshot)
{
    beginUpdate();
    // The smaller count is used: a snapshot with fewer values restores only those, and any other
    // parameters keep their current values.
    const int count = std::min(parameterCount(), static_cast<int>(snapshot.values.size()));
    for (int i = 0; i < count; ++i)
        parameter(i)->setValue(snapshot.values[static_cast<size_t>(i)], 0);
    markAllChanged();
    endUpdate();

    // Only a different preset name tells the adapter and sends PresetChanged. Otherwise the preset
    // state, such as its modified flag, is copied without any notification.
    if (snapshot.preset.name != presetState_.name) {
        presetState_ = snapshot.preset;
        if (adapter_ != nullptr)
            adapter_->stateChanged(0);
        notifyListeners(PresetChanged, 0);
    } else {
        presetState_ = snapshot.preset;
    }
    extraList_ = snapshot.extraList;
    notifyListeners(ExtraListRestored, 0);
    customValues_ = snapshot.customValues;
    notifyListeners(CustomValuesChanged, 0);
}
