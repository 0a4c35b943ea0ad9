// The preset operations of the editor's menus beyond loading and saving files: the preset as
// clipboard text and the choice of another preset folder.

#include "core/GenericPlugin.h"
#include "core/InstanceIdentity.h"
#include "core/PresetSession.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "support/SettingSerializer.h"

#include <sstream>

namespace PresetFile = presets::PresetFile;
using presets::ErrorResult;
using support::SettingSerializer;

namespace core {

std::string PresetSession::text() const
{
    std::ostringstream out;
    PresetFile::writeText(out, plugin_.parameters(), const_cast<PresetSession*>(this), std::string(), presetSignature(),
        presetVersion(), true);
    return out.str();
}

bool PresetSession::isText(const std::string& text) const
{
    if (text.empty() || text.size() > kMaxTextBytes)
        return false;
    std::istringstream in(text);
    return PresetFile::checkHeader(in, std::string(), presetSignature(), presetVersion());
}

ErrorResult PresetSession::loadText(const std::string& text)
{
    // The header check first: anything else (garbage, another product, a newer version, a huge text)
    // never reaches the loader.
    if (!isText(text))
        return ErrorResult(-1, "The clipboard does not hold a preset of this plug-in.");
    std::istringstream in(text);
    const ErrorResult result = loadFrom(&in, std::string());
    if (result.ok() && !state_.path.empty()) {
        // A pasted preset is no file: saving it asks for a name.
        PresetState state = state_;
        state.path.clear();
        setState(state);
    }
    return result;
}

void PresetSession::changeFolder(const std::string& folder)
{
    library().refresh(folder);
    if (auto writer = SettingSerializer::createWriter(plugin_.identity().productKey()))
        writer->stringValue("PresetFolder", folder, std::string());
    library().refreshAll();
}

} // namespace core
