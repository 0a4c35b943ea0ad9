#include "core/GenericPlugin.h"
#include "analysis/MeasurementProxies.h"

#include "core/GenericPluginInstanceList.h"
#include "core/Settings.h"
#include "midi/ControllerMapping.h"
#include "params/AbstractPluginParameter.h"
#include "presets/CustomPresetLoader.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "presets/PresetParameterCollection.h"
#include "support/AsyncEventQueue.h"
#include "support/Paths.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Messages carried by the core's async event queue to the main thread.
constexpr int kMessageProgramChange = 1;
// Parameters changed on another thread wait in the pending set (no argument).
constexpr int kMessageDeliverChanges = 2;
// A listener notification from another thread: code in the high 32 bits, argument in the low ones.
constexpr int kMessageNotification = 3;

} // namespace

GenericPlugin::GenericPlugin()
    : mainThread_(std::this_thread::get_id())
    , undoHistory_(*this)
    , compareStates_(*this)
    , measurements_(std::make_unique<MeasurementProxies>(0, 0, 0))
{
    asyncEvents_ = AsyncEventQueue::create();
    if (asyncEvents_ != nullptr)
        asyncEvents_->event.setHandler(NotifyEvent::handler(this, &GenericPlugin::onAsyncEvent));
    GenericPluginInstanceList::shared().add(this);
}

GenericPlugin::~GenericPlugin()
{
    if (controllerMapHandler_)
        controllerMapping().changed.removeHandler(*NotifyEvent::handler(this, &GenericPlugin::onControllerMapChanged));
    GenericPluginInstanceList::shared().remove(this);
}

bool GenericPlugin::isMainThread() const
{
    return std::this_thread::get_id() == mainThread_;
}

void GenericPlugin::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void GenericPlugin::removeListener(Listener* listener)
{
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end())
        return;
    // While a delivery walks the list, only null the entry; the walk compacts nothing.
    if (listenerUsage_ > 0)
        *it = nullptr;
    else
        listeners_.erase(it);
}

void GenericPlugin::notifyListeners(int32_t code, int32_t argument)
{
    ++listenerUsage_;
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (Listener* listener = listeners_[i])
            listener->pluginNotification(code, argument);
    if (--listenerUsage_ == 0)
        std::erase(listeners_, nullptr);
}

void GenericPlugin::beginUpdate()
{
    ++updateDepth_;
}

void GenericPlugin::endUpdate()
{
    if (--updateDepth_ != 0)
        return;
    // The mode is reset with the bracket even when nothing changed inside it: a bracket that marked
    // "all parameters" without changing any must not carry that mode into the next one.
    const BracketChange change = std::exchange(bracketChange_, BracketChange::None);
    const int32_t mode = std::exchange(bracketMode_, Adapter::SeveralParameters);
    if (change == BracketChange::None)
        return;
    if (change == BracketChange::HostMustHear && adapter_ != nullptr)
        adapter_->parametersChanged(mode);
    notifyListeners(ParametersChanged, -1);
}

void GenericPlugin::onParameterChanged(int index, float value, int flags)
{
    changeCounter_.fetch_add(1, std::memory_order_relaxed);
    const bool hostKnows = (flags & GenericParameterResponder::HostKnowsChange) != 0;
    if (!isMainThread()) {
        deferChange(index, hostKnows);
        return;
    }
    if (AbstractPluginParameter* changed = parameter(index))
        changed->notifyListeners(value);
    setPresetModified(true);

    if (updateDepth_ > 0) {
        if (!hostKnows)
            bracketChange_ = BracketChange::HostMustHear;
        else if (bracketChange_ == BracketChange::None)
            bracketChange_ = BracketChange::HostKnows;
        return;
    }
    if (!hostKnows && adapter_ != nullptr)
        adapter_->parametersChanged(index);
    notifyListeners(ParametersChanged, index);
}

void GenericPlugin::deferChange(int index, bool hostKnows)
{
    if (index >= 0 && index < kPendingCapacity) {
        const uint64_t bit = uint64_t(1) << (index % 64);
        if (!hostKnows)
            pendingHostMustHear_[static_cast<size_t>(index / 64)].fetch_or(bit, std::memory_order_relaxed);
        pendingChanged_[static_cast<size_t>(index / 64)].fetch_or(bit, std::memory_order_release);
    } else {
        pendingBeyondSet_.store(true, std::memory_order_release);
    }
    // One delivery in flight at a time, so a busy audio thread never fills the queue. When the post
    // fails, the next change tries again.
    if (asyncEvents_ != nullptr && !deliveryPosted_.exchange(true, std::memory_order_acq_rel))
        if (!asyncEvents_->post(kMessageDeliverChanges, 0))
            deliveryPosted_.store(false, std::memory_order_release);
}

void GenericPlugin::deliverPendingChanges()
{
    // Cleared first: a change that lands while this runs posts the next delivery.
    deliveryPosted_.store(false, std::memory_order_release);
    std::array<uint64_t, kPendingWords> changed {};
    std::array<uint64_t, kPendingWords> hostMustHear {};
    bool any = false;
    for (size_t w = 0; w < changed.size(); ++w) {
        changed[w] = pendingChanged_[w].exchange(0, std::memory_order_acquire);
        hostMustHear[w] = pendingHostMustHear_[w].exchange(0, std::memory_order_relaxed);
        any = any || changed[w] != 0;
    }
    const bool everything = pendingBeyondSet_.exchange(false, std::memory_order_acquire);
    if (!any && !everything)
        return;

    setPresetModified(true);
    if (everything) {
        for (int i = 0; i < parameterCount(); ++i)
            parameter(i)->notifyListeners(parameter(i)->value());
        if (adapter_ != nullptr)
            adapter_->parametersChanged(Adapter::SeveralParameters);
        notifyListeners(ParametersChanged, -1);
        return;
    }
    for (size_t w = 0; w < changed.size(); ++w)
        for (uint64_t bits = changed[w]; bits != 0; bits &= bits - 1) {
            const int index = static_cast<int>(w * 64) + std::countr_zero(bits);
            AbstractPluginParameter* changedParameter = parameter(index);
            if (changedParameter == nullptr)
                continue;
            changedParameter->notifyListeners(changedParameter->value());
            if ((hostMustHear[w] & (uint64_t(1) << (index % 64))) != 0 && adapter_ != nullptr)
                adapter_->parametersChanged(index);
            notifyListeners(ParametersChanged, index);
        }
}

void GenericPlugin::markAllChanged()
{
    if (bracketMode_ == Adapter::SeveralParameters)
        bracketMode_ = Adapter::AllParametersReset;
}

void GenericPlugin::markSpecialChanged()
{
    bracketMode_ = Adapter::SpecialChange;
}

void GenericPlugin::beginParameterGesture(int index)
{
    if (adapter_ != nullptr)
        adapter_->beginParameterGesture(index);
}

void GenericPlugin::endParameterGesture(int index)
{
    if (adapter_ != nullptr)
        adapter_->endParameterGesture(index);
}

void GenericPlugin::setPresetState(const PresetState& state)
{
    const bool changed = !(state == presetState_);
    presetState_ = state;
    if (changed)
        notifyListeners(PresetChanged, 0);
}

void GenericPlugin::setPresetModified(bool modified)
{
    if (presetState_.modified == modified)
        return;
    presetState_.modified = modified;
    notifyListeners(PresetChanged, 0);
}

void GenericPlugin::setCustomValues(const std::map<std::string, std::string>& values)
{
    customValues_ = values;
    notifyListeners(CustomValuesChanged, 0);
}

void GenericPlugin::setExtraList(const std::vector<int32_t>& list)
{
    extraList_ = list;
    notifyListeners(ExtraListRestored, 0);
}

void GenericPlugin::updateTrackContext(const TrackContext& context)
{
    if (!info_.hasFlag(GenericPluginInfo::AcceptsTrackInfo))
        return;
    if (context.colour == trackContext_.colour && context.name == trackContext_.name
        && context.pathIndices == trackContext_.pathIndices
        && context.projectIdentifier == trackContext_.projectIdentifier)
        return;
    trackContext_ = context;
    notifyListeners(TrackContextChanged, 0);
}

void GenericPlugin::setSampleRate(float rate)
{
    sampleRate_ = rate;
    measurements_->setSampleRate(rate);
}

void GenericPlugin::setMeasurementSources(int audioSources, int levelSources, int spectrumSources)
{
    measurements_ = std::make_unique<MeasurementProxies>(audioSources, levelSources, spectrumSources);
    measurements_->setSampleRate(sampleRate_);
}

void GenericPlugin::transferMeasurements()
{
    if (adapter_ != nullptr)
        adapter_->transferMeasurements();
}

void GenericPlugin::readMeasurements(const std::string& stream)
{
    measurements_->read(stream);
}

void GenericPlugin::receiveMidi(const uint8_t message[3])
{
    if (adapter_ != nullptr)
        adapter_->sendMidiToProcessor(message);
}

std::string GenericPlugin::defaultPresetName() const
{
    return info_.type == PluginType::Instrument ? "Default Sound" : "Default Setting";
}

void GenericPlugin::onAsyncEvent(void* sender)
{
    auto* queue = static_cast<AsyncEventQueue*>(sender);
    if (queue->message == kMessageDeliverChanges)
        deliverPendingChanges();
    if (queue->message == kMessageNotification) {
        const auto packed = static_cast<uint64_t>(queue->argument);
        notifyListeners(static_cast<int32_t>(static_cast<uint32_t>(packed >> 32)),
            static_cast<int32_t>(static_cast<uint32_t>(packed & 0xFFFFFFFFu)));
    }
    if (queue->message == kMessageProgramChange) {
        const auto argument = static_cast<int>(queue->argument);
        loadPresetNumber(argument / 256, argument % 256);
    }
}

void GenericPlugin::postNotification(int32_t code, int32_t argument)
{
    if (isMainThread() || asyncEvents_ == nullptr) {
        notifyListeners(code, argument);
        return;
    }
    const uint64_t packed = (uint64_t(uint32_t(code)) << 32) | uint32_t(argument);
    asyncEvents_->post(kMessageNotification, packed);
}

void GenericPlugin::programChange(int bank, int program)
{
    if (!sharedSettings().enableMidiProgramChanges.value())
        return;
    if (asyncEvents_ != nullptr)
        asyncEvents_->post(kMessageProgramChange, bank * 256 + program);
    else
        loadPresetNumber(bank, program);
}

bool GenericPlugin::claimInstanceNumber(int32_t number)
{
    return GenericPluginInstanceList::shared().claimIndex(this, number);
}

// --- Presets

ErrorResult GenericPlugin::loadPreset(const std::string& path)
{
    if (!fileExists(path))
        return loadPresetFrom(nullptr, path);
    auto stream = openFileStream(path, std::ios::in | std::ios::binary);
    return loadPresetFrom(stream.get(), path);
}

ErrorResult GenericPlugin::loadPresetFrom(std::istream* stream, const std::string& path)
{
    // Changes the audio thread made before the load belong to the preset before it.
    deliverPendingChanges();
    // Everything is remembered, so that a failed load can put the parameters back as they were.
    const int count = parameterCount();
    std::vector<float> before(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        before[static_cast<size_t>(i)] = parameter(i)->value();
    const PresetState stateBefore = presetState_;

    beginUpdate();
    ErrorResult result;
    if (stream == nullptr) {
        result = ErrorResult(-1, PresetMessages::kUnreadable);
    } else {
        CustomPresetLoader loader(this, parameters(), presetSignature(), presetVersion());
        result = loader.load(*stream, -1, std::string());
    }
    if (result.failed()) {
        for (int i = 0; i < count; ++i)
            parameter(i)->setValue(before[static_cast<size_t>(i)], 0);
    } else if (creatingPreset_) {
        for (int index : presetExcludedParameters_)
            parameter(index)->setValue(before[static_cast<size_t>(index)], 0);
        loadInterfaceDefaults();
    } else {
        for (int index : presetExcludedParameters_)
            parameter(index)->setValue(before[static_cast<size_t>(index)], HostKnowsChange);
    }
    markAllChanged();
    endUpdate();

    if (result.failed()) {
        // A text load may have adopted its name before failing.
        if (!(presetState_ == stateBefore))
            setPresetState(stateBefore);
        return result;
    }
    if (!path.empty())
        presetState_ = PresetState { fileNameOf(path), path, false };
    if (adapter_ != nullptr)
        adapter_->stateChanged(0);
    notifyListeners(PresetChanged, 0);
    return result;
}

ErrorResult GenericPlugin::savePreset(const std::string& path, int firstIndex, int count)
{
    const ErrorResult result
        = PresetFile::save(parameters(), this, path, presetSignature(), presetVersion(), firstIndex, count);
    if (result.ok() && firstIndex < 0) {
        setPresetState(PresetState { fileNameOf(path), path, false });
        presetManager().refreshAll();
    }
    return result;
}

ErrorResult GenericPlugin::loadPresetNumber(int bank, int program)
{
    const PresetItem* item = presetManager().presetAt(bank, program);
    if (item == nullptr)
        return ErrorResult(-1, PresetMessages::kUnreadable);
    return loadPreset(item->path());
}

std::string GenericPlugin::findPresetPath(const std::string& name) const
{
    const PresetItem* item = presetManager().findByName(name);
    return item != nullptr ? item->path() : std::string();
}

void GenericPlugin::adoptTextPresetName(const std::string& name, bool modified)
{
    PresetState state = presetState_;
    state.name = name;
    state.modified = modified;
    setPresetState(state);
}

bool GenericPlugin::loadInterfaceDefaults()
{
    if (interfaceSettings_ == nullptr)
        return false;
    const std::string path = dataFolder() + "InterfaceDefaults.qwd";
    return fileExists(path) && interfaceSettings_->load(path, presetVersion()).ok();
}

void GenericPlugin::saveInterfaceDefault(int parameterIndex)
{
    if (interfaceSettings_ == nullptr)
        return;
    const std::string folder = dataFolder();
    const std::string path = folder + "InterfaceDefaults.qwd";
    if (interfaceSettings_->save(path, presetVersion(), parameterIndex, 1).failed() && ensureFolder(folder))
        interfaceSettings_->save(path, presetVersion());
}

void GenericPlugin::onControllerMapChanged()
{
    if (adapter_ != nullptr)
        adapter_->controllerMapChanged();
    notifyListeners(ControllerMapChanged, 0);
}
