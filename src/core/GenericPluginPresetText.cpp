// The core's preset operations that the editor's menus call beyond loading and saving files: the
// preset as clipboard text, the choice of another preset folder and the installed help file.

#include "core/GenericPlugin.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "product/VersionInfo.h"
#include "support/SettingSerializer.h"

#include <sstream>

std::string GenericPlugin::presetText() const
{
    std::ostringstream out;
    PresetFile::writeText(
        out, parameters(), const_cast<GenericPlugin*>(this), std::string(), presetSignature(), presetVersion(), true);
    return out.str();
}

bool GenericPlugin::isPresetText(const std::string& text) const
{
    if (text.empty() || text.size() > kMaxPresetTextBytes)
        return false;
    std::istringstream in(text);
    return PresetFile::checkHeader(in, std::string(), presetSignature(), presetVersion());
}

ErrorResult GenericPlugin::loadPresetText(const std::string& text)
{
    // The header check first: anything else (garbage, another product, a newer version, a huge text)
    // never reaches the loader.
    if (!isPresetText(text))
        return ErrorResult(-1, "The clipboard does not hold a preset of this plug-in.");
    std::istringstream in(text);
    const ErrorResult result = loadPresetFrom(&in, std::string());
    if (result.ok() && !presetState_.path.empty()) {
        // A pasted preset is no file: saving it asks for a name.
        PresetState state = presetState_;
        state.path.clear();
        setPresetState(state);
    }
    return result;
}

void GenericPlugin::changePresetFolder(const std::string& folder)
{
    presetManager().refresh(folder);
    const std::string product = productName();
    const std::string key = SettingSerializer::productKey(product, info_.version->major());
    if (auto writer = SettingSerializer::createWriter(key))
        writer->stringValue("PresetFolder", folder, std::string());
    presetManager().refreshAll();
}

std::string GenericPlugin::helpFileName() const
{
    const std::string key = SettingSerializer::productKey(productName(), info_.version->major());
    if (auto reader = SettingSerializer::createReader(key, SettingSerializer::LocalMachine))
        return reader->stringValue("HelpFileName", std::string(), std::string());
    return {};
}
