/*
 * Turns the readable preset library into per-folder lists of complete parameter vectors, and
 * encodes such a vector as a binary preset. readFactoryLibrary builds the plug-in's parameter
 * table through a do-nothing owner to get each parameter's name, default and parser. It reads the
 * .txt files in sorted path order, starts every preset from the defaults and overwrites only the
 * listed parameters. The first problem stops the read with a "file:line: reason" message.
 */
#include "FactoryLibrary.h"
#include "PresetMapWriter.h"

#include "params/AbstractPluginParameter.h"
#include "params/VeroParameters.h"
#include "product/GenericPluginInfo.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

using namespace params;
using namespace product;

namespace {

// A parameter owner that only holds the table: the tool needs names, defaults and parsing.
class TableOwner : public GenericParameterResponder
{
public:
    // Parameter changes are ignored; the table is only read.
    void onParameterChanged(int, float, int) override { }
};

std::string trim(const std::string& text)
{
    // Strips spaces, tabs and carriage returns at both ends, so CRLF files read like LF ones; an
    // all-blank line becomes empty.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string encodeBinaryPreset(const std::vector<float>& values)
{
    // Tag, version 4, value count, then each float's bit pattern as a little-endian 32-bit
    // integer; 85 values give 4 + 4 + 4 + 85 × 4 = 352 bytes.
    std::string out = "QWvo";
    appendInt32(out, 4);
    appendInt32(out, static_cast<int32_t>(values.size()));
    for (const float value : values) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        appendInt32(out, static_cast<int32_t>(bits));
    }
    return out;
}

bool readFactoryLibrary(const std::string& directory, std::vector<FactoryFolder>& folders, std::string& error)
{
    TableOwner owner;
    GenericPluginInfo info;
    VeroParameters table(owner, info);
    // byName holds pointers reached through `owner`, so owner and table must stay alive while the
    // map is used; both are locals lasting to the end of the function.
    std::map<std::string, AbstractPluginParameter*> byName;
    std::vector<float> defaults;
    for (int i = 0; i < owner.parameterCount(); ++i) {
        AbstractPluginParameter* p = owner.parameter(i);
        byName[p->name()] = p;
        defaults.push_back(p->defaultValue());
    }

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    // Sorting fixes the order of folders in the output and which file's error is reported first.
    std::sort(files.begin(), files.end());

    std::set<std::string> names;
    std::set<std::string> stated; // bands whose State a preset sets itself
    constexpr float kBandEnabled = 1.0f;
    for (const auto& file : files) {
        FactoryFolder folder;
        const std::string stem = file.stem().string();
        folder.name = stem == "FactoryPresets" ? std::string() : stem;
        std::ifstream in(file);
        std::string line;
        int number = 0;
        // fail captures `number` by reference, so the message names the line being read at the
        // time of the call.
        auto fail = [&](const std::string& reason) {
            error = file.filename().string() + ":" + std::to_string(number) + ": " + reason;
            return false;
        };
        while (std::getline(in, line)) {
            ++number;
            line = trim(line);
            if (line.empty() || line[0] == ';')
                continue;
            if (line[0] == '[') {
                if (line.back() != ']')
                    return fail("section header without ]");
                FactoryPreset preset;
                preset.name = trim(line.substr(1, line.size() - 2));
                if (preset.name.empty())
                    return fail("empty preset name");
                // Duplicates are checked per folder: the same preset name may appear in two files,
                // but not twice in one.
                if (!names.insert(folder.name + "/" + preset.name).second)
                    return fail("preset listed twice: " + preset.name);
                // Starting from the defaults means a section lists only what differs; an empty
                // section is a preset at all defaults.
                preset.values = defaults;
                folder.presets.push_back(std::move(preset));
                continue;
            }
            if (folder.presets.empty())
                return fail("value outside a preset section");
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                return fail("line without =");
            std::string key = trim(line.substr(0, equals));
            std::string text = trim(line.substr(equals + 1));
            // Only a ';' preceded by a space starts a trailing comment, so a value containing ';'
            // with no space before it is kept whole.
            const size_t comment = text.find(" ;");
            if (comment != std::string::npos)
                text = trim(text.substr(0, comment));
            auto it = byName.find(key);
            if (it == byName.end())
                return fail("unknown parameter: " + key);
            float value = 0.0f;
            if (!it->second->parse(text, value))
                return fail("\"" + text + "\" is not a value of " + key);
            FactoryPreset& preset = folder.presets.back();
            // The value is stored at the parameter's own index, so line order within a section
            // matters only for the State handling below.
            preset.values[static_cast<size_t>(it->second->index())] = value;
            // A band with any value listed is switched on, unless its State line says otherwise.
            const std::string& band = it->second->setName();
            // Either order ends with the State line's value. A value line that comes first
            // switches the band on and the State line then overwrites it. A State line that comes
            // first is recorded in `stated`, so later value lines of that band leave it alone.
            if (!band.empty() && key != band + " State") {
                // Null when the table has no State parameter for this band; then nothing is
                // switched on.
                AbstractPluginParameter* state = byName[band + " State"];
                if (state != nullptr && !stated.count(preset.name + "/" + band))
                    preset.values[static_cast<size_t>(state->index())] = kBandEnabled;
            } else if (!band.empty()) {
                stated.insert(preset.name + "/" + band);
            }
        }
        // A failing file stops the read before its folder is appended; folders from earlier files
        // stay in `folders`.
        folders.push_back(std::move(folder));
    }
    return true;
}
