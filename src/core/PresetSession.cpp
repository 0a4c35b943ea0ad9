/*
 * Tracks a core's current preset and moves parameter values between it and preset files, library
 * numbers and the interface settings file. Preset loads run through loadFrom, which remembers the
 * parameters and preset state, loads inside one ParameterChanges update, puts back the
 * preset-excluded parameters and, on failure, every parameter. load wraps that with the product's
 * kept parameter, while start runs the first load with creating_ set, which skips the kept
 * parameter and applies the interface defaults instead. Listeners hear of state changes as
 * PresetChanged, and the adapter hears of successful loads and renamed restores.
 */
#include "core/PresetSession.h"

#include "core/GenericPlugin.h"
#include "core/InstanceIdentity.h"
#include "core/ParameterChanges.h"
#include "core/PluginState.h"
#include "core/SharedLibrary.h"
#include "params/AbstractPluginParameter.h"
#include "presets/CustomPresetLoader.h"
#include "presets/FactoryInstall.h"
#include "presets/PresetFile.h"
#include "presets/PresetParameterCollection.h"
#include "support/AsyncEventQueue.h"
#include "support/Paths.h"

namespace FactoryInstall = presets::FactoryInstall;
namespace PresetFile = presets::PresetFile;
namespace PresetMessages = presets::PresetMessages;
using params::AbstractPluginParameter;
using params::GenericParameterResponder;
using presets::CustomPresetLoader;
using presets::CustomValueMap;
using presets::ErrorResult;
using presets::PresetItem;
using presets::PresetManager;
using presets::PresetParameterCollection;
using product::PluginType;
using support::AsyncEventQueue;
using support::ensureFolder;
using support::fileExists;
using support::fileNameOf;
using support::openFileStream;

namespace core {

namespace {

constexpr char kInterfaceDefaultsFile[] = "InterfaceDefaults.qwd";

} // namespace

PresetSession::PresetSession(GenericPlugin& plugin)
    : plugin_(plugin)
{
}

PresetSession::~PresetSession() = default;

PresetManager& PresetSession::library()
{
    return SharedLibrary::get().presets;
}

void PresetSession::setState(const PresetState& state)
{
    // The whole state is compared, so a new path or modified flag alone also notifies.
    const bool changed = !(state == state_);
    state_ = state;
    if (changed)
        plugin_.changes().notifyListeners(PluginListener::PresetChanged, 0);
}

void PresetSession::setModified(bool modified)
{
    if (state_.modified == modified)
        return;
    state_.modified = modified;
    plugin_.changes().notifyListeners(PluginListener::PresetChanged, 0);
}

void PresetSession::restore(const PresetState& state)
{
    // Only the name decides: a snapshot differing just in path or modified flag is taken without
    // any notification.
    const bool renamed = state.name != state_.name;
    state_ = state;
    if (!renamed)
        return;
    if (plugin_.adapter() != nullptr)
        plugin_.adapter()->stateChanged(0);
    plugin_.changes().notifyListeners(PluginListener::PresetChanged, 0);
}

ErrorResult PresetSession::load(const std::string& path)
{
    // The parameter the product keeps across preset files (Lock Mix), not while the default preset
    // is loaded at creation.
    const int kept = creating_ ? -1 : plugin_.parameterKeptByPresets();
    // kept is -1 while creating_, so the default preset may set that parameter too.
    AbstractPluginParameter* keptParameter = kept >= 0 ? plugin_.parameter(kept) : nullptr;
    const float keptValue = keptParameter != nullptr ? keptParameter->value() : 0.0f;

    ErrorResult result;
    // A missing file still goes through loadFrom, which returns the unreadable error and puts the
    // parameters back.
    if (!fileExists(path)) {
        result = loadFrom(nullptr, path);
    } else {
        auto stream = openFileStream(path, std::ios::in | std::ios::binary);
        result = loadFrom(stream.get(), path);
    }
    if (keptParameter != nullptr && keptParameter->value() != keptValue) {
        // The kept value is the musician's choice, not an edit of the preset just loaded: the preset
        // stays unmodified.
        const bool modified = state_.modified;
        // The flag is read before setValue and written back after it, so putting back the kept
        // value leaves the flag as the load left it.
        keptParameter->setValue(keptValue, 0);
        setModified(modified);
    }
    return result;
}

ErrorResult PresetSession::loadFrom(std::istream* stream, const std::string& path)
{
    ParameterChanges& changes = plugin_.changes();
    // Changes the audio thread made before the load belong to the preset before it.
    changes.deliverPending();
    // Everything is remembered, so that a failed load can put the parameters back as they were.
    const int count = plugin_.parameterCount();
    // Taken after deliverPending, so the remembered values include the audio thread's last
    // changes.
    std::vector<float> before(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        before[static_cast<size_t>(i)] = plugin_.parameter(i)->value();
    const PresetState stateBefore = state_;

    changes.beginUpdate();
    ErrorResult result;
    // A null stream fails like a bad file, through the same restore path below.
    if (stream == nullptr) {
        result = ErrorResult(-1, PresetMessages::kUnreadable);
    } else {
        CustomPresetLoader loader(this, plugin_.parameters(), presetSignature(), presetVersion());
        result = loader.load(*stream, -1, std::string());
    }
    if (result.failed()) {
        for (int i = 0; i < count; ++i)
            plugin_.parameter(i)->setValue(before[static_cast<size_t>(i)], 0);
    } else if (creating_) {
        // At creation the excluded parameters are put back with flag 0 and then take the interface
        // defaults file's values; later loads put back their previous values with HostKnowsChange.
        for (int index : excluded_)
            plugin_.parameter(index)->setValue(before[static_cast<size_t>(index)], 0);
        loadInterfaceDefaults();
    } else {
        for (int index : excluded_)
            plugin_.parameter(index)->setValue(
                before[static_cast<size_t>(index)], GenericParameterResponder::HostKnowsChange);
    }
    changes.markAllChanged();
    changes.endUpdate();

    // On failure neither the adapter nor PresetChanged is told, except through setState when the
    // state had moved.
    if (result.failed()) {
        // A text load may have adopted its name before failing.
        if (!(state_ == stateBefore))
            setState(stateBefore);
        return result;
    }
    // Assigned directly, not through setState; the notification below goes out on every successful
    // load. A text load has an empty path and keeps the name the loader adopted.
    if (!path.empty())
        state_ = PresetState { fileNameOf(path), path, false };
    if (plugin_.adapter() != nullptr)
        plugin_.adapter()->stateChanged(0);
    changes.notifyListeners(PluginListener::PresetChanged, 0);
    return result;
}

ErrorResult PresetSession::save(const std::string& path, int firstIndex, int count)
{
    const ErrorResult result
        = PresetFile::save(plugin_.parameters(), this, path, presetSignature(), presetVersion(), firstIndex, count);
    // Only a full save (firstIndex below 0) changes the current preset; a range rewrite leaves it.
    if (result.ok() && firstIndex < 0) {
        setState(PresetState { fileNameOf(path), path, false });
        library().refreshAll();
    }
    return result;
}

ErrorResult PresetSession::loadNumber(int bank, int program)
{
    const PresetItem* item = library().presetAt(bank, program);
    if (item == nullptr)
        return ErrorResult(-1, PresetMessages::kUnreadable);
    return load(item->path());
}

void PresetSession::programChange(int bank, int program)
{
    if (!InstanceIdentity::sharedSettings().enableMidiProgramChanges.value())
        return;
    // Without a queue the load runs here, on the calling thread.
    if (AsyncEventQueue* queue = plugin_.asyncEvents())
        queue->post(GenericPlugin::kMessageProgramChange, bank * 256 + program);
    else
        loadNumber(bank, program);
}

bool PresetSession::restoreFactoryPresets()
{
    const bool ok = FactoryInstall::install(library().rootPath(), plugin_.identity().dataFolder(), true);
    // Refreshed whatever install returned, so a partial install still shows up.
    library().refreshAll();
    return ok;
}

std::string PresetSession::findPath(const std::string& name) const
{
    const PresetItem* item = library().findByName(name);
    return item != nullptr ? item->path() : std::string();
}

std::string PresetSession::defaultPresetName() const
{
    return plugin_.info().type == PluginType::Instrument ? "Default Sound" : "Default Setting";
}

bool PresetSession::loadInterfaceDefaults()
{
    if (interfaceSettings_ == nullptr)
        return false;
    const std::string path = plugin_.identity().dataFolder() + kInterfaceDefaultsFile;
    // False for an absent file or a failed load, and above when start has not yet made the
    // collection.
    return fileExists(path) && interfaceSettings_->load(path, presetVersion()).ok();
}

void PresetSession::saveInterfaceDefault(int parameterIndex)
{
    if (interfaceSettings_ == nullptr)
        return;
    const std::string folder = plugin_.identity().dataFolder();
    const std::string path = folder + kInterfaceDefaultsFile;
    // First rewrites only this parameter in the existing file; if that fails and ensureFolder
    // succeeds, the whole collection is saved.
    if (interfaceSettings_->save(path, presetVersion(), parameterIndex, 1).failed() && ensureFolder(folder))
        interfaceSettings_->save(path, presetVersion());
}

void PresetSession::start(const std::vector<int>& excluded)
{
    // Set before the load below, since loadFrom reads excluded_ to put those parameters back.
    excluded_ = excluded;
    interfaceSettings_ = std::make_unique<PresetParameterCollection>(this, "InterfaceSettings");
    for (int index : excluded_)
        interfaceSettings_->addParameter(plugin_.parameter(index));

    const std::string path = findPath(defaultPresetName());
    // No default preset in the library: the interface defaults are still applied, without a preset
    // load.
    if (path.empty()) {
        loadInterfaceDefaults();
        return;
    }
    // creating_ is cleared after load whatever its result, so later loads keep the kept parameter.
    creating_ = true;
    load(path);
    creating_ = false;
}

std::string PresetSession::presetSignature() const
{
    return plugin_.info().code;
}

const CustomValueMap& PresetSession::presetCustomValues() const
{
    return plugin_.state().customValues();
}

void PresetSession::replacePresetCustomValues(const CustomValueMap& values)
{
    plugin_.state().setCustomValues(values);
}

void PresetSession::adoptTextPresetName(const std::string& name, bool modified)
{
    // Keeps the path and changes only name and flag, through setState so listeners hear of a
    // difference.
    PresetState state = state_;
    state.name = name;
    state.modified = modified;
    setState(state);
}

void PresetSession::beginPresetLoad()
{
    // Lets a loader group its parameter writes in one ParameterChanges update.
    plugin_.changes().beginUpdate();
}

void PresetSession::endPresetLoad()
{
    plugin_.changes().endUpdate();
}

} // namespace core
