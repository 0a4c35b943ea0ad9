// Where the editor's Help Topics finds the manual installed beside the plug-in file.
#include "host/clap/PluginModule.h"
#include "support/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace host;
using namespace support;

namespace {

namespace fs = std::filesystem;

class InstallTree
{
public:
    InstallTree()
        : root_(fs::temp_directory_path()
            / ("verro-manual-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())))
    {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~InstallTree() { fs::remove_all(root_); }

    // A native path below the tree from a "/"-separated relative one, with its file created.
    std::string add(const std::string& relative)
    {
        const std::string file = path(relative);
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(fs::path(file)) << "<html></html>";
        return file;
    }
    std::string path(const std::string& relative) const
    {
        std::string native = root_.string();
        std::size_t start = 0;
        while (start <= relative.size()) {
            const std::size_t end = std::min(relative.find('/', start), relative.size());
            native = joinPath(native, relative.substr(start, end - start));
            start = end + 1;
        }
        return native;
    }

private:
    fs::path root_;
};

struct ManualCase
{
    const char* plugin;
    std::vector<const char*> files;
    const char* expected; // relative to the tree, or "" for none
};

TEST(PluginModule, FindsTheManualInstalledBesideThePluginFile)
{
    const ManualCase cases[] = {
        // The archives and the Windows installer: "Verro Manual" beside the file.
        { "clap/Verro.clap", { "clap/Verro Manual/index.html" }, "clap/Verro Manual/index.html" },
        // The Debian package: <prefix>/lib/clap with the manual in <prefix>/share/doc.
        { "usr/lib/clap/Verro.clap", { "usr/share/doc/verro/manual/index.html" },
            "usr/share/doc/verro/manual/index.html" },
        // A copy beside the file wins over the system-wide one.
        { "usr/lib/clap/Verro.clap",
            { "usr/lib/clap/Verro Manual/index.html", "usr/share/doc/verro/manual/index.html" },
            "usr/lib/clap/Verro Manual/index.html" },
        // Only a file in lib/clap looks in share/doc; a manual folder without its page is no manual.
        { "usr/lib/Verro.clap", { "usr/share/doc/verro/manual/index.html" }, "" },
        { "clap/Verro.clap", { "clap/Verro Manual/other.html" }, "" },
        { "clap/Verro.clap", {}, "" },
    };
    for (const ManualCase& c : cases) {
        InstallTree tree;
        for (const char* file : c.files)
            tree.add(file);
        const std::string expected = c.expected[0] != '\0' ? tree.path(c.expected) : std::string();
        EXPECT_EQ(PluginModule::installedManual(tree.path(c.plugin)), expected) << c.plugin;
    }
    EXPECT_EQ(PluginModule::installedManual(""), "");
    EXPECT_EQ(PluginModule::installedManual("Verro.clap"), "");
}

} // namespace
