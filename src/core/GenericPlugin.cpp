/*
 * Holds a core's per-instance wiring. The constructor records the creating thread as the main
 * thread, starts with no measurement sources and registers the instance in the shared list. Work
 * from other threads reaches the main thread through an async event queue, whose messages
 * onAsyncEvent dispatches. initialisePresets sets up the library state shared by all cores once,
 * then each core's own settings, map listening and preset session.
 */
#include "core/GenericPlugin.h"

#include "analysis/MeasurementProxies.h"
#include "core/GenericPluginInstanceList.h"
#include "core/SharedLibrary.h"
#include "presets/FactoryInstall.h"
#include "presets/UserFolders.h"
#include "product/VersionInfo.h"
#include "support/AsyncEventQueue.h"
#include "support/SettingSerializer.h"

namespace FactoryInstall = presets::FactoryInstall;
namespace UserFolders = presets::UserFolders;
using analysis::MeasurementProxies;
using presets::PresetCache;
using product::GenericPluginInfo;
using support::AsyncEventQueue;
using support::NotifyEvent;
using support::SettingSerializer;

namespace core {

// The constructing thread becomes the one isMainThread compares against.
GenericPlugin::GenericPlugin()
    : mainThread_(std::this_thread::get_id())
    , measurements_(std::make_unique<MeasurementProxies>(0, 0, 0))
    , changes_(*this)
    , presetSession_(*this)
    , state_(*this)
    , controllerMap_(*this)
    , identity_(*this)
{
    asyncEvents_ = AsyncEventQueue::create();
    // Without a queue, postNotification delivers on the calling thread instead.
    if (asyncEvents_ != nullptr)
        asyncEvents_->event.setHandler(NotifyEvent::handler(this, &GenericPlugin::onAsyncEvent));
    GenericPluginInstanceList::shared().add(this);
}

GenericPlugin::~GenericPlugin()
{
    // Leaves the shared list before any member is destroyed.
    GenericPluginInstanceList::shared().remove(this);
}

bool GenericPlugin::isMainThread() const
{
    return std::this_thread::get_id() == mainThread_;
}

void GenericPlugin::onParameterChanged(int index, float value, int flags)
{
    changes_.parameterChanged(index, value, flags);
}

void GenericPlugin::setSampleRate(float rate)
{
    sampleRate_ = rate;
    // Also kept, so that proxies made later by setMeasurementSources get the same rate.
    measurements_->setSampleRate(rate);
}

void GenericPlugin::setMeasurementSources(int audioSources, int levelSources, int spectrumSources)
{
    // Replaces the proxies, so any earlier measurement state is dropped.
    measurements_ = std::make_unique<MeasurementProxies>(audioSources, levelSources, spectrumSources);
    measurements_->setSampleRate(sampleRate_);
}

void GenericPlugin::transferMeasurements()
{
    // Without an adapter, nothing is transferred.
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

void GenericPlugin::onAsyncEvent(void* sender)
{
    auto* queue = static_cast<AsyncEventQueue*>(sender);
    if (queue->message == kMessageDeliverChanges)
        changes_.deliverPending();
    if (queue->message == kMessageNotification) {
        // The code travels in the upper 32 bits and the argument in the lower, as postNotification
        // packs them. Code 3 with argument -1 arrives as 0x00000003FFFFFFFF, and the argument
        // comes back as -1 through uint32_t.
        const auto packed = static_cast<uint64_t>(queue->argument);
        changes_.notifyListeners(static_cast<int32_t>(static_cast<uint32_t>(packed >> 32)),
            static_cast<int32_t>(static_cast<uint32_t>(packed & 0xFFFFFFFFu)));
    }
    if (queue->message == kMessageProgramChange) {
        const auto argument = static_cast<int>(queue->argument);
        // The argument is split into quotient and remainder by 256: 515 loads (2, 3).
        presetSession_.loadNumber(argument / 256, argument % 256);
    }
}

void GenericPlugin::postNotification(int32_t code, int32_t argument)
{
    // On the main thread, or without a queue, listeners hear at once; otherwise the call is posted
    // for onAsyncEvent.
    if (isMainThread() || asyncEvents_ == nullptr) {
        changes_.notifyListeners(code, argument);
        return;
    }
    // The casts through uint32_t keep a negative argument from spilling sign bits into the code's
    // half.
    const uint64_t packed = (uint64_t(uint32_t(code)) << 32) | uint32_t(argument);
    asyncEvents_->post(kMessageNotification, packed);
}

void GenericPlugin::initialisePresets(const std::vector<int>& presetExcluded)
{
    SharedLibrary& shared = SharedLibrary::get();
    const std::string productKey = identity_.productKey(); // creates the version information

    // Only the first core to get here sets up the shared library; later cores go straight to their
    // own settings.
    if (!shared.initialised) {
        shared.initialised = true;
        // 1. The controller map of the data folder, or the factory map.
        if (!controllerMap_.revert())
            controllerMap_.loadFactory();
        shared.controllerMap.clearChangedFlag();

        // 2. The settings of the library and the preset folder.
        shared.settings.keyPath = productKey;
        std::string folder;
        if (auto reader = SettingSerializer::createReader(productKey)) {
            shared.settings.serialize(*reader);
            // An empty value leaves the choice to presetFolderInEffect and the default folder.
            folder = reader->stringValue("PresetFolder", std::string(), std::string());
        }
        folder = UserFolders::presetFolderInEffect(folder, identity_.defaultPresetFolder());
        // 3. Maker-wide overrides.
        if (auto maker = SettingSerializer::createReader(SettingSerializer::vendorKey()))
            shared.settings.readMakerOverrides(*maker);
        // 4. From now on changes are saved.
        shared.settings.enabled = true;

        // The preset library, and the factory presets when the start-up rule asks for them.
        const std::string dataFolder = identity_.dataFolder();
        shared.presets.refresh(folder);
        // When the factory install reports true, a second refresh picks up what it added.
        if (FactoryInstall::atStartUp(
                productKey, info_.version->versionText(), folder, dataFolder, shared.presets.empty()))
            shared.presets.refresh(folder);
        // The preset cache with the favorites, read back from the data folder and the preset folder.
        if (info_.hasFlag(GenericPluginInfo::PresetCache)) {
            // The cache exists only for products flagged PresetCache, and the library is given a
            // pointer to it.
            shared.cache = std::make_unique<PresetCache>(dataFolder);
            shared.cache->load({ folder });
            shared.presets.attachCache(shared.cache.get());
        }
    }

    // This core's settings, from the same key.
    identity_.loadSettings();
    controllerMap_.listen();
    presetSession_.start(presetExcluded);
}

} // namespace core
