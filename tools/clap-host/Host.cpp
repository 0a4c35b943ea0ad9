/*
 * Fills in the clap_host record a plug-in receives and answers the plug-in's host-extension calls.
 * Each C callback gets the Host back from host_data. Most callbacks bump a counter or store the
 * latest values for the caller to read later. Timer and descriptor calls are forwarded to the
 * EventLoop given in the options. getExtension hands out constant static tables, gated by the
 * options, and logs which identifiers were asked for. Thread checks combine the constructing
 * thread, an audio thread id set by the caller and a thread-local mark.
 */
#include "Host.h"

#include "EventLoop.h"

#include <cstring>

namespace tinyhost {

namespace {
// The mark is per thread, so marking the renderer's thread as audio leaves every other thread's
// answer untouched.
thread_local bool tMarkedAudio = false;
}

struct Host::Callbacks
{
    // The constructor sets host_data to the owning Host, so this cast holds for the record this
    // Host hands out.
    static Host& self(const clap_host* host) { return *static_cast<Host*>(host->host_data); }

    static const void* getExtension(const clap_host* host, const char* id);
    static void requestRestart(const clap_host* host) { ++self(host).restartRequests; }
    static void requestProcess(const clap_host* host) { ++self(host).processRequests; }
    static void requestCallback(const clap_host* host);

    static bool isMainThread(const clap_host* host) { return self(host).isMainThread(); }
    static bool isAudioThread(const clap_host* host) { return self(host).isAudioThread(); }

    static void paramsRescan(const clap_host* host, clap_param_rescan_flags flags)
    {
        ++self(host).paramRescans;
        // Only the flags of the most recent rescan are kept; earlier ones are overwritten.
        self(host).lastRescanFlags = flags;
    }
    // Clear requests are accepted and ignored.
    static void paramsClear(const clap_host*, clap_id, clap_param_clear_flags) { }
    static void paramsRequestFlush(const clap_host* host) { ++self(host).flushRequests; }

    static void stateMarkDirty(const clap_host* host) { ++self(host).stateMarkedDirty; }
    static void latencyChanged(const clap_host* host) { ++self(host).latencyChanges; }
    static void tailChanged(const clap_host* host) { ++self(host).tailChanges; }

    static bool trackInfoGet(const clap_host* host, clap_track_info_t* info)
    {
        const Options& options = self(host).options_;
        if (info == nullptr || !options.offerTrackInfo)
            return false;
        // The whole struct is zeroed first, and strncpy copies at most the field size minus one.
        // The name therefore always ends in a zero byte, and a track name longer than the field is
        // cut to fit.
        std::memset(info, 0, sizeof(*info));
        info->flags = CLAP_TRACK_INFO_HAS_TRACK_NAME | CLAP_TRACK_INFO_HAS_TRACK_COLOR;
        std::strncpy(info->name, options.trackName.c_str(), sizeof(info->name) - 1);
        info->color = options.trackColor;
        return true;
    }

    static void presetError(
        const clap_host* host, uint32_t, const char* location, const char*, int32_t, const char* message)
    {
        ++self(host).presetErrors;
        // Null strings are stored as empty, so these fields always hold a valid string.
        self(host).lastPresetError = message != nullptr ? message : "";
        self(host).lastPresetLocation = location != nullptr ? location : "";
    }
    static void presetLoaded(const clap_host* host, uint32_t, const char* location, const char*)
    {
        ++self(host).presetsLoaded;
        // A load and an error both overwrite the same location field, so it reflects the latest
        // report of either kind.
        self(host).lastPresetLocation = location != nullptr ? location : "";
    }

    static void guiResizeHintsChanged(const clap_host*) { }
    static bool guiRequestResize(const clap_host* host, uint32_t width, uint32_t height)
    {
        Host& h = self(host);
        h.requestedWidth = width;
        h.requestedHeight = height;
        ++h.resizeRequests;
        // Each resize request is recorded and granted; no window is resized here.
        return true;
    }
    // Show and hide requests are always declined.
    static bool guiRequestShow(const clap_host*) { return false; }
    static bool guiRequestHide(const clap_host*) { return false; }
    static void guiClosed(const clap_host* host, bool) { ++self(host).guiClosed; }
    static bool registerTimer(const clap_host* host, uint32_t periodMs, clap_id* id)
    {
        // These forwarders dereference loop without checking it. getExtension offers their tables
        // only when loop is non-null.
        return self(host).options_.loop->registerTimer(periodMs, id);
    }
    static bool unregisterTimer(const clap_host* host, clap_id id)
    {
        return self(host).options_.loop->unregisterTimer(id);
    }
    static bool registerFd(const clap_host* host, int fd, clap_posix_fd_flags_t flags)
    {
        return self(host).options_.loop->registerFd(fd, flags);
    }
    static bool modifyFd(const clap_host* host, int fd, clap_posix_fd_flags_t flags)
    {
        return self(host).options_.loop->modifyFd(fd, flags);
    }
    static bool unregisterFd(const clap_host* host, int fd) { return self(host).options_.loop->unregisterFd(fd); }

    static const clap_host_gui kGui;
    static const clap_host_timer_support kTimerSupport;
    static const clap_host_posix_fd_support kFdSupport;
    static const clap_host_thread_check kThreadCheck;
    static const clap_host_params kParams;
    static const clap_host_state kState;
    static const clap_host_latency kLatency;
    static const clap_host_tail kTail;
    static const clap_host_track_info kTrackInfo;
    static const clap_host_preset_load kPresetLoad;
};

const clap_host_gui Host::Callbacks::kGui
    = { guiResizeHintsChanged, guiRequestResize, guiRequestShow, guiRequestHide, guiClosed };
const clap_host_timer_support Host::Callbacks::kTimerSupport = { registerTimer, unregisterTimer };
const clap_host_posix_fd_support Host::Callbacks::kFdSupport = { registerFd, modifyFd, unregisterFd };

void Host::Callbacks::requestCallback(const clap_host* host)
{
    Host& h = self(host);
    ++h.callbackRequests;
    // Without a loop the request is only counted and no wakeup is signalled.
    if (h.options_.loop != nullptr)
        h.options_.loop->requestCallback();
}

const clap_host_thread_check Host::Callbacks::kThreadCheck = { isMainThread, isAudioThread };
const clap_host_params Host::Callbacks::kParams = { paramsRescan, paramsClear, paramsRequestFlush };
const clap_host_state Host::Callbacks::kState = { stateMarkDirty };
const clap_host_latency Host::Callbacks::kLatency = { latencyChanged };
const clap_host_tail Host::Callbacks::kTail = { tailChanged };
const clap_host_track_info Host::Callbacks::kTrackInfo = { trackInfoGet };
const clap_host_preset_load Host::Callbacks::kPresetLoad = { presetError, presetLoaded };

const void* Host::Callbacks::getExtension(const clap_host* host, const char* id)
{
    Host& host_ = self(host);
    if (id == nullptr)
        return nullptr;
    // Identifiers are recorded only on the main thread, so requestedExtensions is only touched
    // from there. Calls from other threads still get an answer.
    if (host_.isMainThread())
        host_.requestedExtensions.emplace_back(id);
    // This check comes after logging, so requests are still recorded when extensions are off. With
    // extensions off, every identifier answers null, including the GUI and loop ones.
    if (!host_.options_.offerExtensions)
        return nullptr;
    // Each compat identifier maps to the same table as its current identifier.
    const struct
    {
        const char* id;
        const void* table;
    } tables[] = {
        { CLAP_EXT_THREAD_CHECK, &kThreadCheck },
        { CLAP_EXT_PARAMS, &kParams },
        { CLAP_EXT_STATE, &kState },
        { CLAP_EXT_LATENCY, &kLatency },
        { CLAP_EXT_TAIL, &kTail },
        { CLAP_EXT_TRACK_INFO, &kTrackInfo },
        { CLAP_EXT_TRACK_INFO_COMPAT, &kTrackInfo },
        { CLAP_EXT_PRESET_LOAD, &kPresetLoad },
        { CLAP_EXT_PRESET_LOAD_COMPAT, &kPresetLoad },
    };
    for (const auto& entry : tables)
        if (std::strcmp(id, entry.id) == 0)
            return entry.table;
    const Options& o = host_.options_;
    // The GUI, timer and descriptor tables are checked after the fixed list, and each needs its
    // own option. Timer and descriptor support also need a loop, because their callbacks forward
    // to it.
    if (o.offerGui && std::strcmp(id, CLAP_EXT_GUI) == 0)
        return &kGui;
    if (o.loop != nullptr && o.offerTimerSupport && std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &kTimerSupport;
    if (o.loop != nullptr && o.offerFdSupport && std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
        return &kFdSupport;
    return nullptr;
}

Host::Host()
    : Host(Options())
{
}

// mainThread_ is the constructing thread, so the Host must be built on the thread that makes
// main-thread calls.
Host::Host(Options options)
    : options_(std::move(options))
    , mainThread_(std::this_thread::get_id())
{
    // host_data points at this object. Copying is deleted and no move is declared, so the object
    // stays where the pointer expects it.
    record_.clap_version = CLAP_VERSION;
    record_.host_data = this;
    record_.name = "Verro command-line host";
    record_.vendor = "Drovanell";
    record_.url = "https://www.drovanell.com";
    record_.version = "1.0.0";
    record_.get_extension = Callbacks::getExtension;
    record_.request_restart = Callbacks::requestRestart;
    record_.request_process = Callbacks::requestProcess;
    record_.request_callback = Callbacks::requestCallback;
}

void Host::markAudioThread(bool audio)
{
    // The mark affects only the calling thread.
    tMarkedAudio = audio;
}

bool Host::isMainThread() const
{
    // A marked thread is never main, even if it built the Host. When the renderer marks the main
    // thread, isMainThread gives false there and isAudioThread gives true.
    return !tMarkedAudio && std::this_thread::get_id() == mainThread_;
}

bool Host::isAudioThread() const
{
    // A default thread id matches no running thread, so before setAudioThread only marked threads
    // count as audio.
    return tMarkedAudio || std::this_thread::get_id() == audioThread_;
}

} // namespace tinyhost
