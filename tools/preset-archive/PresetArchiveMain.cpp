// verro-preset-archive --library <dir> --out <dir> [--presets <dir>]
//
// Reads the readable factory library and writes, into --out, the archive "WindowsSetupDocs.bin"
// and the preset maps "PresetMap_QWvo_1.bin" to "_3.bin". With --presets it also writes every
// preset as a .qwp file into that folder tree (for listening and measuring).

#include "FactoryArchiveWriter.h"
#include "FactoryLibrary.h"
#include "PresetMapWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Creates any missing parent folders and then overwrites the file; the result tells whether the
// stream is still good after the write.
bool writeFile(const std::filesystem::path& path, const std::string& data)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

// The current layout the preset maps describe: buildPresetMap numbers it 0 to 84.
constexpr int kParameterCount = 85;

} // namespace

int main(int argc, char** argv)
{
    std::string library, outDir, presetDir;
    // Arguments are read as flag-value pairs; an unknown flag is skipped together with the word
    // after it, and a last flag with no value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--library")
            library = argv[i + 1];
        else if (flag == "--out")
            outDir = argv[i + 1];
        else if (flag == "--presets")
            presetDir = argv[i + 1];
    }
    // Exit code 2 means a usage error, and 1 means a failed read or write.
    if (library.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: verro-preset-archive --library <dir> --out <dir> [--presets <dir>]\n");
        return 2;
    }

    std::vector<FactoryFolder> folders;
    std::string error;
    if (!readFactoryLibrary(library, folders, error)) {
        std::fprintf(stderr, "verro-preset-archive: %s\n", error.c_str());
        return 1;
    }

    // Presets from FactoryPresets.txt, whose folder name is empty, go straight into this node;
    // every other file becomes a subfolder of it.
    ArchiveNode factory { "FactoryPresets", true, {}, {} };
    int count = 0;
    for (const FactoryFolder& folder : folders) {
        std::vector<ArchiveNode>* target = &factory.children;
        if (!folder.name.empty()) {
            factory.children.push_back(ArchiveNode { folder.name, true, {}, {} });
            // The pointer is taken after the push_back that could move the children, and the inner
            // loop only grows that child's own vector, so it stays valid until the next folder.
            target = &factory.children.back().children;
        }
        for (const FactoryPreset& preset : folder.presets) {
            const std::string data = encodeBinaryPreset(preset.values);
            // The same encoded bytes go into the archive and, with --presets, into a loose .qwp
            // file.
            target->push_back(ArchiveNode { preset.name + ".qwp", false, data, {} });
            ++count;
            if (!presetDir.empty()) {
                std::filesystem::path path = presetDir;
                if (!folder.name.empty())
                    path /= folder.name;
                if (!writeFile(path / (preset.name + ".qwp"), data)) {
                    std::fprintf(stderr, "verro-preset-archive: cannot write %s\n", path.string().c_str());
                    return 1;
                }
            }
        }
    }

    std::string archive;
    // The archive holds two top-level folders: an empty ApplicationData and FactoryPresets.
    if (!buildFactoryArchive({ ArchiveNode { "ApplicationData", true, {}, {} }, factory }, archive, error)) {
        std::fprintf(stderr, "verro-preset-archive: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path out = outDir;
    bool ok = writeFile(out / "WindowsSetupDocs.bin", archive);
    // Version 1 had 80 parameters, version 2 added Lock Mix, version 3 Display Range.
    ok = writeFile(out / "PresetMap_QWvo_1.bin", buildPresetMap(kParameterCount, { 7, 75, 76, 82, 83 })) && ok;
    ok = writeFile(out / "PresetMap_QWvo_2.bin", buildPresetMap(kParameterCount, { 75, 76, 82, 83 })) && ok;
    ok = writeFile(out / "PresetMap_QWvo_3.bin", buildPresetMap(kParameterCount, { 75, 76, 82 })) && ok;
    if (!ok) {
        std::fprintf(stderr, "verro-preset-archive: cannot write into %s\n", outDir.c_str());
        return 1;
    }
    std::printf("verro-preset-archive: %d presets\n", count);
    return 0;
}
