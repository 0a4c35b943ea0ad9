// The clap_plugin record, the instance's life cycle, get_extension and the core's requests to the
// host. Processing, parameters and state, and the port extensions live in their own files.

#include "host/clap/ClapPluginAdapter.h"

#include "host/clap/ClapExtensionTables.h"
#include "host/clap/ClapPluginEditor.h"
#include "host/clap/ClapPluginFactory.h"
#include "params/AbstractPluginParameter.h"
#include "support/AsyncEventQueue.h"

#include <cmath>
#include <cstring>
#include <exception>

using params::AbstractPluginParameter;
using params::GenericParameterResponder;
using support::AsyncEventQueue;
using support::ScopedLock;

namespace host {

namespace {

// activate treats two rates closer than this as equal, so activating again at the same rate does
// not reset the core's rate.
constexpr float kRateEpsilon = 1.1920929e-7f;

// Turns the record back into its adapter through plugin_data, which the constructor sets to this.
// Unlike from(), it does not check that the record belongs to this class.
ClapPluginAdapter& self(const clap_plugin_t* plugin)
{
    return *static_cast<ClapPluginAdapter*>(plugin->plugin_data);
}

bool pluginInit(const clap_plugin_t* plugin)
{
    return self(plugin).init();
}

void pluginDestroy(const clap_plugin_t* plugin)
{
    // destroy deletes the adapter, and with it the plugin_ record the host holds. That record must
    // not be used after this call.
    delete &self(plugin);
}

bool pluginActivate(const clap_plugin_t* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    return self(plugin).activate(sampleRate, minFrames, maxFrames);
}

void pluginDeactivate(const clap_plugin_t* plugin)
{
    self(plugin).deactivate();
}

bool pluginStartProcessing(const clap_plugin_t* plugin)
{
    return self(plugin).startProcessing();
}

void pluginStopProcessing(const clap_plugin_t* plugin)
{
    self(plugin).stopProcessing();
}

void pluginReset(const clap_plugin_t* plugin)
{
    self(plugin).reset();
}

clap_process_status pluginProcess(const clap_plugin_t* plugin, const clap_process_t* process)
{
    return self(plugin).process(process);
}

const void* pluginGetExtension(const clap_plugin_t* plugin, const char* id)
{
    return self(plugin).extension(id);
}

void pluginOnMainThread(const clap_plugin_t* plugin)
{
    self(plugin).onMainThread();
}

bool same(const char* a, const char* b)
{
    // Extension ids are compared by their characters, so any string with the same text matches.
    return std::strcmp(a, b) == 0;
}

// [any-thread] The core posted a message: the host calls on_main_thread soon, which delivers it.
void requestMainThreadCallback(void* context)
{
    // context is the host record passed to setWakeup in init. A host without request_callback gets
    // no request, and posted messages then wait for some other on_main_thread call.
    const clap_host_t* host = static_cast<const clap_host_t*>(context);
    if (host->request_callback != nullptr)
        host->request_callback(host);
}

} // namespace

const clap_plugin* createClapPlugin(const clap_host* host)
{
    // The host owns the result and ends it through plugin_.destroy. A null host, or a constructor
    // that throws, yields null instead of a half-built instance.
    if (host == nullptr)
        return nullptr;
    try {
        return (new ClapPluginAdapter(host))->plugin();
    } catch (const std::exception&) {
        return nullptr;
    }
}

ClapPluginAdapter::ClapPluginAdapter(const clap_host_t* host)
    : host_(host)
{
    // Every function pointer is one of the trampolines above. from() recognises records of this
    // class by their init pointer.
    plugin_.desc = clapPluginDescriptor();
    plugin_.plugin_data = this;
    plugin_.init = pluginInit;
    plugin_.destroy = pluginDestroy;
    plugin_.activate = pluginActivate;
    plugin_.deactivate = pluginDeactivate;
    plugin_.start_processing = pluginStartProcessing;
    plugin_.stop_processing = pluginStopProcessing;
    plugin_.reset = pluginReset;
    plugin_.process = pluginProcess;
    plugin_.get_extension = pluginGetExtension;
    plugin_.on_main_thread = pluginOnMainThread;
}

ClapPluginAdapter::~ClapPluginAdapter()
{
    // A host that forgot gui destroy: the editor goes before the core it shows.
    editor_.reset();
    // The wakeup is cleared before the halves are destroyed, so the queue no longer calls into the
    // host record once the instance is gone.
    if (core_ && core_->asyncEvents() != nullptr)
        core_->asyncEvents()->setWakeup(nullptr, nullptr);
    destroyHalves();
}

ClapPluginAdapter* ClapPluginAdapter::from(const clap_plugin_t* plugin)
{
    // Matching init against pluginInit separates records of this class from foreign ones, whose
    // plugin_data is not an adapter.
    if (plugin == nullptr || plugin->init != pluginInit)
        return nullptr;
    return static_cast<ClapPluginAdapter*>(plugin->plugin_data);
}

bool ClapPluginAdapter::init()
{
    // Once the core exists, a repeated init does nothing and reports success.
    if (core_)
        return true;
    // queryHostExtensions reads core_->hasEditor, so it must come after createCore. Any exception
    // undoes the partial setup through destroyHalves, and init reports false.
    try {
        createCore();
        createProcessor();
        buildPortList();
        queryHostExtensions();
        // Where no window system delivers the core's posted messages, the host's main-thread
        // callback does.
        if (AsyncEventQueue* queue = core_->asyncEvents())
            queue->setWakeup(requestMainThreadCallback, const_cast<clap_host_t*>(host_));
        return true;
    } catch (const std::exception&) {
        destroyHalves();
        return false;
    }
}

void ClapPluginAdapter::queryHostExtensions()
{
    // A host without get_extension leaves every host extension null.
    auto find = [this](const char* id) -> const void* {
        return host_->get_extension != nullptr ? host_->get_extension(host_, id) : nullptr;
    };
    hostThreadCheck_ = static_cast<const clap_host_thread_check_t*>(find(CLAP_EXT_THREAD_CHECK));
    hostContextMenu_ = find(CLAP_EXT_CONTEXT_MENU);
    hostParams_ = static_cast<const clap_host_params_t*>(find(CLAP_EXT_PARAMS));
    hostState_ = static_cast<const clap_host_state_t*>(find(CLAP_EXT_STATE));
    hostLatency_ = static_cast<const clap_host_latency_t*>(find(CLAP_EXT_LATENCY));
    hostTrackInfo_ = static_cast<const clap_host_track_info_t*>(find(CLAP_EXT_TRACK_INFO));
    hostPresetLoad_ = static_cast<const clap_host_preset_load_t*>(find(CLAP_EXT_PRESET_LOAD));
    // The host's gui extension is looked up only when the core has an editor.
    hostGui_ = core_->hasEditor() ? static_cast<const clap_host_gui_t*>(find(CLAP_EXT_GUI)) : nullptr;
}

bool ClapPluginAdapter::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    (void)minFrames;
    // Zero, negative, NaN and infinite rates are refused; NaN fails the > 0 test. minFrames is
    // ignored.
    if (!core_ || !(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return false;
    try {
        const float rate = static_cast<float>(sampleRate);
        // The core is told only when the rate really changed. The processor always gets the rate,
        // under the adapter lock that serialises main-thread changes to it.
        if (std::fabs(rate - core_->sampleRate()) > kRateEpsilon)
            core_->setSampleRate(rate);
        {
            ScopedLock guard(lock());
            processor_->setSampleRate(rate);
        }
        // silence_ holds maxFrames zeros for input channels the host does not supply. A throw
        // here, such as a failed allocation, fails activate before active_ is set.
        silence_.assign(maxFrames, 0.0f);
    } catch (const std::exception&) {
        return false;
    }
    // A latency change recorded while inactive is reported here. The flag is cleared only after a
    // successful activation.
    if (latencyChangePending_ && hostLatency_ != nullptr && hostLatency_->changed != nullptr)
        hostLatency_->changed(host_);
    active_ = true;
    latencyChangePending_ = false;
    return true;
}

void ClapPluginAdapter::deactivate()
{
    // Only the flag changes. The processor, the ports and silence_ are kept for the next activate.
    active_ = false;
}

bool ClapPluginAdapter::startProcessing()
{
    if (!processor_)
        return false;
    // The processor is reset before the flag is raised, so every processing run starts from
    // cleared processor state.
    processor_->reset();
    processing_.store(true, std::memory_order_relaxed);
    return true;
}

void ClapPluginAdapter::stopProcessing()
{
    processing_.store(false, std::memory_order_relaxed);
}

void ClapPluginAdapter::reset()
{
    if (processor_)
        processor_->reset();
}

void ClapPluginAdapter::onMainThread()
{
    // Delivers the messages the core posted, including those requestMainThreadCallback asked the
    // host to deliver. The editor's own main-thread work follows.
    AsyncEventQueue::pumpAll();
    if (editor_)
        editor_->onMainThread();
}

const void* ClapPluginAdapter::extension(const char* id) const
{
    if (id == nullptr)
        return nullptr;
    if (same(id, CLAP_EXT_NOTE_PORTS))
        return &ClapExtensionTables::notePorts;
    if (same(id, CLAP_EXT_AUDIO_PORTS))
        return &ClapExtensionTables::audioPorts;
    if (same(id, CLAP_EXT_AUDIO_PORTS_CONFIG))
        return &ClapExtensionTables::audioPortsConfig;
    if (same(id, CLAP_EXT_PARAMS))
        return &ClapExtensionTables::params;
    if (same(id, CLAP_EXT_STATE))
        return &ClapExtensionTables::state;
    if (same(id, CLAP_EXT_LATENCY))
        return &ClapExtensionTables::latency;
    if (same(id, CLAP_EXT_TAIL))
        return &ClapExtensionTables::tail;
    // The current id and the compat id both return the same table.
    if (same(id, CLAP_EXT_TRACK_INFO) || same(id, CLAP_EXT_TRACK_INFO_COMPAT))
        return &ClapExtensionTables::trackInfo;
    if (same(id, CLAP_EXT_PRESET_LOAD) || same(id, CLAP_EXT_PRESET_LOAD_COMPAT))
        return &ClapExtensionTables::presetLoad;
    if (same(id, CLAP_EXT_PROJECT_LOCATION))
        return &ClapExtensionTables::projectLocation;
    if (same(id, VERRO_EXT_TEST_ROUTING))
        return &ClapExtensionTables::testRouting;
    // Gain metering is offered only when the processor has a gain reduction meter, shown by an
    // index of 0 or more.
    if (same(id, CLAP_EXT_GAIN_ADJUSTMENT_METERING) && processor_ && processor_->gainReductionMeter >= 0)
        return &ClapExtensionTables::gainAdjustmentMetering;
    // The gui, timer and fd extensions are offered only when the core has an editor and the
    // platform has a window api. Otherwise the host sees no editor at all.
    if (core_ && core_->hasEditor() && ClapPluginEditor::platformApi() != nullptr) {
        if (same(id, CLAP_EXT_GUI))
            return &ClapExtensionTables::gui;
        if (same(id, CLAP_EXT_TIMER_SUPPORT))
            return &ClapExtensionTables::timerSupport;
        if (same(id, CLAP_EXT_POSIX_FD_SUPPORT))
            return &ClapExtensionTables::posixFdSupport;
    }
    return nullptr;
}

void ClapPluginAdapter::queueParameterValue(int index, float value)
{
    // The core's parameter index is used directly as the CLAP id, and the value is widened to
    // double.
    outputEvents_.pushParameterValue(static_cast<clap_id>(index), static_cast<double>(value));
}

void ClapPluginAdapter::beginParameterGesture(int index)
{
    // Indexes the core does not know are ignored. A gesture event is queued only for a real
    // parameter.
    if (!core_ || core_->parameter(index) == nullptr)
        return;
    outputEvents_.pushGesture(static_cast<clap_id>(index), true);
    // request_flush asks the host to run params flush, so the queued gesture reaches the host even
    // when no process call is running.
    if (hostParams_ != nullptr && hostParams_->request_flush != nullptr)
        hostParams_->request_flush(host_);
}

void ClapPluginAdapter::endParameterGesture(int index)
{
    if (!core_ || core_->parameter(index) == nullptr)
        return;
    outputEvents_.pushGesture(static_cast<clap_id>(index), false);
    if (hostParams_ != nullptr && hostParams_->request_flush != nullptr)
        hostParams_->request_flush(host_);
}

void ClapPluginAdapter::latencyChanged()
{
    // While active, the host is asked to restart. The flag makes the next activate send latency
    // changed.
    if (active_ && host_->request_restart != nullptr)
        host_->request_restart(host_);
    latencyChangePending_ = true;
}

void ClapPluginAdapter::parametersChanged(int index)
{
    if (!core_ || !processor_)
        return;
    // Without the host's params extension, one index copies the core's value into the processor
    // under the lock, marked HostKnowsChange. A negative index resynchronises the whole processor.
    if (hostParams_ == nullptr) {
        // No host to tell; the processor must still follow the core.
        if (index < 0) {
            synchroniseProcessor(index);
        } else if (AbstractPluginParameter* parameter = core_->parameter(index)) {
            ScopedLock guard(lock());
            if (AbstractPluginParameter* target = processor_->parameter(index))
                target->setValue(parameter->value(), GenericParameterResponder::HostKnowsChange);
        }
        return;
    }
    {
        // The lock is held for both branches. The flush request below is made after the lock is
        // released.
        ScopedLock guard(lock());
        if (index >= 0) {
            if (AbstractPluginParameter* parameter = core_->parameter(index))
                publishParameterValue(index, parameter->value());
        } else {
            // A negative index stands for every parameter: the processor is resynchronised and the
            // host rescans all values.
            synchroniseProcessor(index);
            if (hostParams_->rescan != nullptr)
                hostParams_->rescan(host_, CLAP_PARAM_RESCAN_VALUES);
        }
    }
    if (hostParams_->request_flush != nullptr)
        hostParams_->request_flush(host_);
}

void ClapPluginAdapter::stateChanged(int kind)
{
    if (!core_)
        return;
    // Kind 0 without the host's params extension returns early and so never marks the state dirty.
    // With it, the preset session's path is reported as a loaded file, unless
    // loadPresetFromLocation is running, and a flush is requested.
    if (kind == 0) {
        if (hostParams_ == nullptr)
            return;
        // A load the host asked for is confirmed by loadPresetFromLocation itself.
        if (!hostPresetLoadPending_ && hostPresetLoad_ != nullptr && hostPresetLoad_->loaded != nullptr)
            hostPresetLoad_->loaded(
                host_, CLAP_PRESET_DISCOVERY_LOCATION_FILE, core_->presetSession().state().path.c_str(), nullptr);
        if (hostParams_->request_flush != nullptr)
            hostParams_->request_flush(host_);
    }
    // Reached for every other kind, and for kind 0 when the host has the params extension.
    if (hostState_ != nullptr && hostState_->mark_dirty != nullptr)
        hostState_->mark_dirty(host_);
}

} // namespace host
