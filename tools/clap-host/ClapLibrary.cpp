/*
 * Loads a CLAP plug-in file through the platform's loader, finds its clap_entry, checks the CLAP
 * version and calls the entry's init. Each successful init is counted, so the destructor calls
 * deinit once per open init before unloading the module, because the entry's code lives inside it.
 * open only loads and resolves; load adds the version check and init, and on failure its
 * ClapLibrary is destroyed, which unloads the module.
 */
#include "ClapLibrary.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tinyhost {

namespace {

#if defined(_WIN32)
std::wstring toUtf16(const std::string& text)
{
    // With -1 the length includes the terminator; a result of 0 (failure) or 1 (empty text) gives
    // an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    // Drops the terminator that the second call wrote into the buffer.
    wide.resize(std::size_t(length - 1));
    return wide;
}

void* openModule(const std::string& path, std::string& error)
{
    HMODULE module = LoadLibraryW(toUtf16(path).c_str());
    if (module == nullptr)
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return module;
}

void* findSymbol(void* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void closeModule(void* module)
{
    FreeLibrary(static_cast<HMODULE>(module));
}
#else
void* openModule(const std::string& path, std::string& error)
{
    // Immediate binding, as demanding hosts load: an unresolved symbol fails here, not later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* message = dlerror();
        // dlerror may return null, so a generic message stands in.
        error = message != nullptr ? message : "cannot load " + path;
    }
    return module;
}

void* findSymbol(void* module, const char* name)
{
    return dlsym(module, name);
}

void closeModule(void* module)
{
    dlclose(module);
}
#endif

} // namespace

std::unique_ptr<ClapLibrary> ClapLibrary::open(const std::string& path, std::string& error)
{
    void* module = openModule(path, error);
    if (module == nullptr)
        return nullptr;
    auto entry = static_cast<const clap_plugin_entry*>(findSymbol(module, "clap_entry"));
    if (entry == nullptr) {
        error = path + " exports no clap_entry";
        // Without clap_entry the module is closed here, as no ClapLibrary will own it.
        closeModule(module);
        return nullptr;
    }
    std::unique_ptr<ClapLibrary> library(new ClapLibrary());
    library->path_ = path;
    library->module_ = module;
    library->entry_ = entry;
    return library;
}

std::unique_ptr<ClapLibrary> ClapLibrary::load(const std::string& path, std::string& error)
{
    std::unique_ptr<ClapLibrary> library = open(path, error);
    if (library == nullptr)
        return nullptr;
    if (!clap_version_is_compatible(library->entry_->clap_version)) {
        error = path + " uses an incompatible CLAP version";
        // Returning here destroys the library: no init is counted, so the destructor only unloads
        // the module.
        return nullptr;
    }
    // A failed init is not counted, so no deinit is ever sent for it.
    if (!library->init()) {
        error = "clap_entry.init failed for " + path;
        return nullptr;
    }
    return library;
}

ClapLibrary::~ClapLibrary()
{
    // All deinit calls must run while the module is still loaded, since they call into its code.
    while (inits_ > 0)
        deinit();
    // VERRO_HOST_KEEP_LOADED keeps the file mapped, so that leak reports at exit can still name the
    // plug-in's functions.
    const char* keep = std::getenv("VERRO_HOST_KEEP_LOADED");
    // An empty variable counts as unset.
    if (module_ != nullptr && (keep == nullptr || *keep == '\0'))
        closeModule(module_);
}

bool ClapLibrary::init()
{
    return init(path_.c_str());
}

bool ClapLibrary::init(const char* pluginPath)
{
    if (!entry_->init(pluginPath))
        return false;
    ++inits_;
    return true;
}

void ClapLibrary::deinit()
{
    // Extra calls are ignored, so the entry never gets more deinit calls than successful inits.
    if (inits_ == 0)
        return;
    --inits_;
    entry_->deinit();
}

const clap_plugin_factory* ClapLibrary::pluginFactory() const
{
    return static_cast<const clap_plugin_factory*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

const clap_preset_discovery_factory* ClapLibrary::presetDiscoveryFactory() const
{
    return static_cast<const clap_preset_discovery_factory*>(entry_->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
}

const clap_plugin_descriptor* ClapLibrary::descriptor() const
{
    const clap_plugin_factory* factory = pluginFactory();
    // Null when the file offers no plug-in factory or the factory lists no plug-ins; otherwise
    // only the first descriptor is returned.
    if (factory == nullptr || factory->get_plugin_count(factory) == 0)
        return nullptr;
    return factory->get_plugin_descriptor(factory, 0);
}

} // namespace tinyhost
