/*
 * Implements the indexer. The constructor fills the clap_preset_discovery_indexer record, whose
 * callbacks copy what the provider declares into this object. open creates and initialises the
 * factory's first provider against that record, and the provider declares its locations, file
 * types and sound packs during that init. metadata then builds a receiver on its own stack frame
 * for each call, and that receiver's callbacks append presets to the caller's vector. indexAll
 * relies on the declarations gathered by open: it walks the file locations, filters files by
 * extension, sorts the paths and calls metadata once per file.
 */
#include "PresetIndexer.h"

#include "ClapLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tinyhost {

namespace {

// Turns a null C string from the provider into an empty std::string, since building a std::string
// from a null pointer is undefined.
std::string text(const char* value)
{
    return value != nullptr ? value : "";
}

// Goes through std::u8string so the bytes are read as UTF-8 rather than in the platform's narrow
// encoding.
std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The reverse of pathOf: copies the path's UTF-8 bytes back into a std::string, the form the
// provider receives.
std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
}

// Lowers ASCII letters only; every other byte, including bytes of UTF-8 multi-byte characters,
// passes through unchanged.
std::string lowered(std::string value)
{
    for (char& c : value)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return value;
}

// What one get_metadata call writes to.
struct Receiving
{
    // Points at receiverErrors_, so the count keeps growing across every metadata call of one
    // indexer.
    int* errors;
    const std::string* file;
    std::vector<IndexedPreset>* out;
    // The last element of out is the preset being filled. Setters that arrive while out is still
    // empty find null and are dropped.
    IndexedPreset* current() { return out->empty() ? nullptr : &out->back(); }
};

} // namespace

// Static functions handed to the provider as C function pointers. Each one recovers its object
// from the record's data pointer: the indexer from indexer_data, or the per-call Receiving from
// receiver_data.
struct PresetIndexer::Callbacks
{
    static PresetIndexer& self(const clap_preset_discovery_indexer* indexer)
    {
        return *static_cast<PresetIndexer*>(indexer->indexer_data);
    }
    static Receiving& receiving(const clap_preset_discovery_metadata_receiver* receiver)
    {
        return *static_cast<Receiving*>(receiver->receiver_data);
    }

    // A null type is refused with false. Otherwise its strings are copied, so nothing kept here
    // points into the provider's memory.
    static bool declareFiletype(
        const clap_preset_discovery_indexer* indexer, const clap_preset_discovery_filetype* type)
    {
        if (type == nullptr)
            return false;
        self(indexer).fileTypes_.push_back({ text(type->name), text(type->description), text(type->file_extension) });
        return true;
    }
    static bool declareLocation(
        const clap_preset_discovery_indexer* indexer, const clap_preset_discovery_location* location)
    {
        if (location == nullptr)
            return false;
        // kind is kept because indexAll walks only file locations.
        self(indexer).locations_.push_back(
            { location->flags, text(location->name), location->kind, text(location->location) });
        return true;
    }
    // Sound packs are only counted; their contents are ignored.
    static bool declareSoundpack(const clap_preset_discovery_indexer* indexer, const clap_preset_discovery_soundpack*)
    {
        ++self(indexer).soundpacks_;
        return true;
    }
    static const void* getExtension(const clap_preset_discovery_indexer*, const char*) { return nullptr; }

    // The error code and message are discarded; only the count grows.
    static void onError(const clap_preset_discovery_metadata_receiver* receiver, int32_t, const char*)
    {
        ++*receiving(receiver).errors;
    }
    // Each begin_preset appends an entry tagged with the file that was asked for, and that entry
    // becomes the target of the setters below. The call always accepts.
    static bool beginPreset(
        const clap_preset_discovery_metadata_receiver* receiver, const char* name, const char* loadKey)
    {
        Receiving& r = receiving(receiver);
        IndexedPreset preset;
        preset.file = *r.file;
        preset.name = text(name);
        preset.loadKey = text(loadKey);
        r.out->push_back(std::move(preset));
        return true;
    }
    static void addPluginId(const clap_preset_discovery_metadata_receiver* receiver, const clap_universal_plugin_id* id)
    {
        if (IndexedPreset* preset = receiving(receiver).current(); preset != nullptr && id != nullptr)
            preset->pluginIds.emplace_back(text(id->abi), text(id->id));
    }
    // Sound pack ids, timestamps and extra info are accepted and discarded, because IndexedPreset
    // has no fields for them.
    static void setSoundpackId(const clap_preset_discovery_metadata_receiver*, const char*) { }
    static void setFlags(const clap_preset_discovery_metadata_receiver* receiver, uint32_t flags)
    {
        if (IndexedPreset* preset = receiving(receiver).current()) {
            // flagsSet separates flags explicitly set to 0 from flags that were never sent.
            preset->flagsSet = true;
            preset->flags = flags;
        }
    }
    static void addCreator(const clap_preset_discovery_metadata_receiver* receiver, const char* creator)
    {
        if (IndexedPreset* preset = receiving(receiver).current())
            preset->creators.push_back(text(creator));
    }
    static void setDescription(const clap_preset_discovery_metadata_receiver* receiver, const char* description)
    {
        if (IndexedPreset* preset = receiving(receiver).current())
            preset->description = text(description);
    }
    static void setTimestamps(const clap_preset_discovery_metadata_receiver*, clap_timestamp, clap_timestamp) { }
    static void addFeature(const clap_preset_discovery_metadata_receiver* receiver, const char* feature)
    {
        if (IndexedPreset* preset = receiving(receiver).current())
            preset->features.push_back(text(feature));
    }
    static void addExtraInfo(const clap_preset_discovery_metadata_receiver*, const char*, const char*) { }
};

PresetIndexer::PresetIndexer()
{
    record_.clap_version = CLAP_VERSION;
    record_.name = "Verro command-line host";
    record_.vendor = "Drovanell";
    record_.url = "https://www.drovanell.com";
    record_.version = "1.0.0";
    // The callbacks dereference this pointer, so the object must stay at this address for as long
    // as the provider exists.
    record_.indexer_data = this;
    record_.declare_filetype = Callbacks::declareFiletype;
    record_.declare_location = Callbacks::declareLocation;
    record_.declare_soundpack = Callbacks::declareSoundpack;
    record_.get_extension = Callbacks::getExtension;
}

PresetIndexer::~PresetIndexer()
{
    // The provider is destroyed even when its init failed, because open leaves provider_ set in
    // that case.
    if (provider_ != nullptr)
        provider_->destroy(provider_);
}

bool PresetIndexer::open(const ClapLibrary& library, std::string& error)
{
    const clap_preset_discovery_factory* factory = library.presetDiscoveryFactory();
    if (factory == nullptr || factory->count(factory) == 0) {
        error = "the library offers no preset-discovery provider";
        return false;
    }
    // Only descriptor 0 is used, even when the factory counts more than one.
    const clap_preset_discovery_provider_descriptor* descriptor = factory->get_descriptor(factory, 0);
    if (descriptor == nullptr || descriptor->id == nullptr) {
        error = "the preset-discovery factory describes no provider";
        return false;
    }
    provider_ = factory->create(factory, &record_, descriptor->id);
    if (provider_ == nullptr) {
        error = std::string("the factory created no provider ") + descriptor->id;
        return false;
    }
    if (!provider_->init(provider_)) {
        error = "the provider's init failed";
        return false;
    }
    return true;
}

// receiving and receiver live only for the duration of this call, and every receiver callback is
// set because the provider may call any of them. Returns false when there is no provider.
bool PresetIndexer::metadata(uint32_t kind, const std::string& location, std::vector<IndexedPreset>& out)
{
    if (provider_ == nullptr)
        return false;
    Receiving receiving { &receiverErrors_, &location, &out };
    clap_preset_discovery_metadata_receiver receiver {};
    receiver.receiver_data = &receiving;
    receiver.on_error = Callbacks::onError;
    receiver.begin_preset = Callbacks::beginPreset;
    receiver.add_plugin_id = Callbacks::addPluginId;
    receiver.set_soundpack_id = Callbacks::setSoundpackId;
    receiver.set_flags = Callbacks::setFlags;
    receiver.add_creator = Callbacks::addCreator;
    receiver.set_description = Callbacks::setDescription;
    receiver.set_timestamps = Callbacks::setTimestamps;
    receiver.add_feature = Callbacks::addFeature;
    receiver.add_extra_info = Callbacks::addExtraInfo;
    return provider_->get_metadata(provider_, kind, location.c_str(), &receiver);
}

std::vector<IndexedPreset> PresetIndexer::indexAll()
{
    // An empty extension declares every file.
    std::vector<std::string> extensions;
    // Example: declared extensions "FXP" and "" give ".fxp" and ".", and the empty one sets
    // everyFile, so every regular file is accepted.
    bool everyFile = false;
    for (const DeclaredFileType& type : fileTypes_) {
        everyFile = everyFile || type.extension.empty();
        // The leading dot matches what path::extension returns; for example "Lead.FXP" gives
        // ".FXP", which lowers to ".fxp".
        extensions.push_back("." + lowered(type.extension));
    }

    std::vector<std::string> files;
    for (const DeclaredLocation& location : locations_) {
        if (location.kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE)
            continue;
        // The error_code overloads keep the walk from throwing. A missing directory leaves error
        // set, so the loop never runs, and a failed increment ends that location with the files
        // collected so far.
        std::error_code error;
        std::filesystem::recursive_directory_iterator walk(pathOf(location.location), error);
        for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
            // A status error here only skips the entry, because the next increment resets error
            // when it succeeds.
            if (!walk->is_regular_file(error))
                continue;
            const std::string extension = lowered(utf8Of(walk->path().extension()));
            if (everyFile || std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
                files.push_back(utf8Of(walk->path()));
        }
    }
    // Sorting makes the order independent of directory iteration; a file found under two
    // overlapping locations appears twice.
    std::sort(files.begin(), files.end());

    std::vector<IndexedPreset> presets;
    // metadata's result is ignored. All presets go into one vector in path order, including any
    // presets a file began before its provider refused it.
    for (const std::string& file : files)
        metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, file, presets);
    return presets;
}

} // namespace tinyhost
