#pragma once
// A CLAP plug-in file loaded by our command-line host: the library (dlopen or LoadLibraryW with
// immediate binding), its clap_entry and the entry's init/deinit.

#include "host/clap/ClapAbi.h"

#include <memory>
#include <string>

namespace tinyhost {

class ClapLibrary
{
public:
    // Loads the file and finds clap_entry; does not call init. Null with `error` set on failure.
    static std::unique_ptr<ClapLibrary> open(const std::string& path, std::string& error);
    // Loads and initialises the entry (init with the path). Null with `error` set on failure.
    static std::unique_ptr<ClapLibrary> load(const std::string& path, std::string& error);

    // Deinitialises once for every successful init still open, then unloads the file.
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const std::string& path() const { return path_; }
    const clap_plugin_entry* entry() const { return entry_; }

    // entry->init(path), counted for the destructor.
    bool init();
    bool init(const char* pluginPath);
    // entry->deinit(), when an init is still open.
    void deinit();
    int openInits() const { return inits_; }

    const clap_plugin_factory* pluginFactory() const;
    const clap_preset_discovery_factory* presetDiscoveryFactory() const;
    // The first plug-in descriptor, or null.
    const clap_plugin_descriptor* descriptor() const;

private:
    ClapLibrary() = default;

    std::string path_;
    void* module_ = nullptr;
    const clap_plugin_entry* entry_ = nullptr;
    int inits_ = 0;
};

} // namespace tinyhost
