// The state chunk of an instance, and its snapshots.
//
// Parameter block: "QWBS", version 1, count N, N floats (list parameters store their index).
// Extras block: the plug-in code, version 3, preset name, instance number, track-link flag, instance
// label, preset-modified flag (from version 2), and a "CuSV" block of custom values that also
// carries the per-track index under "_PerTrackIndex" (from version 3).

#include "core/PluginState.h"

#include "core/GenericPlugin.h"
#include "core/InstanceIdentity.h"
#include "core/ParameterChanges.h"
#include "core/PresetSession.h"

#include "params/AbstractPluginParameter.h"
#include "presets/BinaryDataReader.h"
#include "presets/BinaryDataWriter.h"
#include "presets/CustomValues.h"

#include <cstdio>
#include <cstdlib>

using presets::BinaryDataReader;
using presets::BinaryDataWriter;
using presets::kPerTrackIndexKey;
using presets::readCustomValues;
using presets::writeCustomValues;

namespace core {

namespace {

constexpr char kParameterBlockTag[] = "QWBS";
constexpr int32_t kParameterBlockVersion = 1;
constexpr int32_t kExtrasVersion = 3;

} // namespace

// undoHistory_ and compareStates_ only keep this reference here; no snapshot is taken at
// construction.
PluginState::PluginState(GenericPlugin& plugin)
    : plugin_(plugin)
    , undoHistory_(*this)
    , compareStates_(*this)
{
}

void PluginState::setCustomValues(const std::map<std::string, std::string>& values)
{
    customValues_ = values;
    plugin_.changes().notifyListeners(PluginListener::CustomValuesChanged, 0);
}

bool PluginState::write(BinaryDataWriter& writer) const
{
    const int count = plugin_.parameterCount();
    writer.writeHeader(kParameterBlockTag, kParameterBlockVersion);
    writer.writeInt32(count);
    for (int i = 0; i < count; ++i)
        writer.writeFloat(plugin_.parameter(i)->value());
    return writer.good();
}

bool PluginState::read(BinaryDataReader& reader)
{
    // A wrong tag fails before beginUpdate, so no parameter changes and no update bracket is left
    // open.
    if (!reader.readHeader(kParameterBlockTag) || !reader.good())
        return false;

    ParameterChanges& changes = plugin_.changes();
    changes.beginUpdate();
    // stored and count can differ: with stored 7 and count 5, values 5 and 6 are read to keep the
    // reader in step and are then dropped; with stored 3 and count 5, parameters 3 and 4 get their
    // defaults below.
    const int32_t stored = reader.readInt32();
    const int count = plugin_.parameterCount();
    // Each value takes four bytes: a count beyond what the chunk holds is damaged data, and the
    // reads below fail at the end of the chunk without looping over the claimed count.
    for (int32_t j = 0; j < stored && reader.good(); ++j) {
        const float value = reader.readFloat();
        // A read past the end stops the loop; values already set stay, and the function returns
        // false after closing the update.
        if (!reader.good())
            break;
        if (j < count)
            plugin_.parameter(j)->setValue(value, 0);
    }
    // A negative stored count reads nothing and resets every parameter to its default.
    for (int j = stored < 0 ? 0 : stored; j < count; ++j)
        plugin_.parameter(j)->setValue(plugin_.parameter(j)->defaultValue(), 0);
    changes.markAllChanged();
    changes.endUpdate();
    return reader.good();
}

bool PluginState::writeExtras(BinaryDataWriter& writer) const
{
    const InstanceIdentity& identity = plugin_.identity();
    const PresetState& preset = plugin_.presetSession().state();
    writer.writeHeader(plugin_.info().code.c_str(), kExtrasVersion);
    writer.writeString(preset.name);
    writer.writeInt32(identity.number());
    writer.writeInt32(identity.trackLinked() ? 1 : 0);
    writer.writeString(identity.label());
    writer.writeInt32(preset.modified ? 1 : 0);
    // A copy, so the per-track index goes only into the written block and never into
    // customValues_.
    std::map<std::string, std::string> values = customValues_;
    char index[16];
    std::snprintf(index, sizeof index, "%d", identity.perTrackIndex());
    values[kPerTrackIndexKey] = index;
    writeCustomValues(writer, values);
    return writer.good();
}

bool PluginState::readExtras(BinaryDataReader& reader)
{
    if (!reader.readHeader(plugin_.info().code.c_str()))
        return false;
    // The block's stored version, taken by readHeader; it gates the fields added in versions 2 and
    // 3.
    const int32_t version = reader.version;
    InstanceIdentity& identity = plugin_.identity();
    PresetSession& session = plugin_.presetSession();

    PresetState preset = session.state();
    preset.name = reader.readString();
    // Looked up by name in the library, and empty when no preset of that name exists there.
    preset.path = session.findPath(preset.name);
    const int32_t instanceNumber = reader.readInt32();
    identity.setTrackLinked(reader.readInt32() != 0);
    const std::string label = reader.readString();
    // A short chunk returns here before the label and instance number are applied; the track-link
    // flag is already set.
    if (!reader.good())
        return false;

    identity.setLabel(label);
    identity.adoptNumber(instanceNumber);

    if (version >= 2)
        preset.modified = reader.readInt32() != 0;
    session.setState(preset);

    // Blocks before version 3 carry no custom values, so the old ones are cleared rather than
    // kept.
    if (version < 3) {
        customValues_.clear();
        plugin_.changes().notifyListeners(PluginListener::CustomValuesChanged, 0);
    } else {
        std::map<std::string, std::string> values;
        readCustomValues(reader, values);
        auto perTrack = values.find(kPerTrackIndexKey);
        if (perTrack != values.end()) {
            // strtol yields 0 for a value with no digits.
            identity.setPerTrackIndex(static_cast<int32_t>(std::strtol(perTrack->second.c_str(), nullptr, 10)));
            // Erased so customValues_ holds only the other values; writeExtras adds the key back
            // from the identity on each write.
            values.erase(perTrack);
        }
        customValues_ = std::move(values);
        plugin_.changes().notifyListeners(PluginListener::CustomValuesChanged, 0);
    }
    return reader.good();
}

void PluginState::takeSnapshot(PluginSnapshot& snapshot, const std::string& label) const
{
    snapshot.label = label;
    snapshot.preset = plugin_.presetSession().state();
    // The slot current at this moment; select calls this before switching, so its snapshot names
    // the slot it is stored in.
    snapshot.compareSlot = compareStates_.current();
    const int count = plugin_.parameterCount();
    snapshot.values.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        snapshot.values[static_cast<size_t>(i)] = plugin_.parameter(i)->value();
    snapshot.extraList = extraList_;
    snapshot.customValues = customValues_;
}

void PluginState::restoreSnapshot(const PluginSnapshot& snapshot)
{
    ParameterChanges& changes = plugin_.changes();
    changes.beginUpdate();
    // The shorter of the two lengths, so a snapshot holding fewer values than there are parameters
    // leaves the rest untouched.
    const int count = std::min(plugin_.parameterCount(), static_cast<int>(snapshot.values.size()));
    for (int i = 0; i < count; ++i)
        plugin_.parameter(i)->setValue(snapshot.values[static_cast<size_t>(i)], 0);
    changes.markAllChanged();
    changes.endUpdate();

    // Preset, extra list and custom values follow after endUpdate; listeners get ExtraListRestored
    // and CustomValuesChanged even when nothing differs.
    plugin_.presetSession().restore(snapshot.preset);
    extraList_ = snapshot.extraList;
    changes.notifyListeners(PluginListener::ExtraListRestored, 0);
    customValues_ = snapshot.customValues;
    changes.notifyListeners(PluginListener::CustomValuesChanged, 0);
}

} // namespace core
