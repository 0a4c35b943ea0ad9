// The editor's art as the editor gets it: every image of resources/art/manifest.txt loaded by name
// through the resource service into a gui::Bitmap at the backing scales 1, 1.5 and 2, and the same
// PNG bytes found inside the built plug-in file.

#include "gui/BitmapResourceList.h"
#include "gui/PixelFormat.h"
#include "support/ResourceService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using namespace support;

namespace {

struct ArtEntry
{
    const char* name;
    int width;
    int height;
    bool has1x;
};

const ArtEntry kArt[] = {
#include "ArtManifest.inc"
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string baseName(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 ? name.substr(0, name.size() - 4) : name;
}

// The pixel size the editor's bitmap takes for art of `artPixels` at `artScale` on a backing scale.
int fittedSize(int artPixels, int artScale, float backingScale)
{
    const float ratio = backingScale / float(artScale);
    if (std::abs(ratio - 1.0f) < 1e-4f)
        return artPixels;
    return int(float(artPixels) * ratio + 0.7f);
}

TEST(EditorArt, TheListIsComplete)
{
    // The list holds the images the editor shell and the product editor name; spot-check both ends
    // and the knob sizes the styles derive from.
    auto find = [](const std::string& name) {
        return std::find_if(std::begin(kArt), std::end(kArt), [&](const ArtEntry& e) { return name == e.name; });
    };
    ASSERT_GE(std::size(kArt), 80u);
    ASSERT_NE(find("IconUndo.png"), std::end(kArt));
    EXPECT_EQ(find("ControlsBackground.png")->width, 850);
    EXPECT_EQ(find("ControlsBackground.png")->height, 201);
    EXPECT_EQ(find("SpaceIconsNormal")->width, 174);
    EXPECT_EQ(find("KnobSpaceOverlayNormal.png")->width, 131);
    EXPECT_EQ(find("KnobSmallOverlayDown.png")->width, 47);
    EXPECT_EQ(find("HelpHintBackground.png")->width, 278);
    EXPECT_TRUE(find("ButtonBarNormal.png")->has1x);
    EXPECT_TRUE(find("ButtonHoverNormal.png")->has1x);
    EXPECT_FALSE(find("ButtonBarActive.png")->has1x);
}

TEST(EditorArt, EveryImageLoadsByNameAtEveryScale)
{
    for (const float scale : { 1.0f, 1.5f, 2.0f }) {
        gui::DeviceBacking backing(scale);
        gui::BitmapResourceList list(&backing);
        for (const ArtEntry& e : kArt) {
            SCOPED_TRACE(std::string(e.name) + " at scale " + std::to_string(scale));
            EXPECT_TRUE(resourceExists(doubleResolutionName(e.name)));
            EXPECT_EQ(resourceExists(e.name), e.has1x);
            gui::Bitmap* bitmap = nullptr;
            ASSERT_NO_THROW(bitmap = &list.bitmap(e.name));
            const int artScale = (e.has1x && scale == 1.0f) ? 1 : 2;
            EXPECT_EQ(bitmap->artScale(), artScale);
            EXPECT_FLOAT_EQ(bitmap->logicalWidth(), float(e.width));
            EXPECT_FLOAT_EQ(bitmap->logicalHeight(), float(e.height));
            EXPECT_EQ(bitmap->pixelWidth(), fittedSize(e.width * artScale, artScale, scale));
            EXPECT_EQ(bitmap->pixelHeight(), fittedSize(e.height * artScale, artScale, scale));
        }
    }
}

TEST(EditorArt, SceneryIsOpaqueAndOverlaysAreNot)
{
    gui::DeviceBacking backing(2.0f);
    gui::BitmapResourceList list(&backing);
    EXPECT_FALSE(list.bitmap("Background.png").hasTransparentPixels());
    EXPECT_FALSE(list.bitmap("BottomBar.png").hasTransparentPixels());
    EXPECT_TRUE(list.bitmap("KnobLargeOverlayNormal.png").hasTransparentPixels());
    // A turning overlay is centred: its pixel at the centre column mirrors on both sides.
    gui::Bitmap& overlay = list.bitmap("KnobSpaceOverlayNormal.png");
    const int w = overlay.pixelWidth();
    ASSERT_EQ(w % 2, 0);
    for (int y = 0; y < overlay.pixelHeight(); ++y)
        for (int x = 0; x < w / 2; ++x)
            ASSERT_NEAR(gui::pixelAlpha(overlay.at(x, y)), gui::pixelAlpha(overlay.at(w - 1 - x, y)), 1)
                << x << ", " << y;
}

TEST(EditorArt, ThePluginFileCarriesEveryImage)
{
    const std::string plugin = readFile(VERRO_PLUGIN_RELATIVE_PATH);
    ASSERT_GT(plugin.size(), 0u) << VERRO_PLUGIN_RELATIVE_PATH;
    for (const ArtEntry& e : kArt) {
        SCOPED_TRACE(e.name);
        std::string files[2] = { baseName(e.name) + "_2x.png", e.has1x ? baseName(e.name) + ".png" : "" };
        for (const std::string& file : files) {
            if (file.empty())
                continue;
            const std::string png = readFile(std::string(VERRO_ART_DIR) + "/png/" + file);
            ASSERT_GT(png.size(), 8u) << file;
            const std::boyer_moore_horspool_searcher searcher(png.begin(), png.end());
            EXPECT_NE(std::search(plugin.begin(), plugin.end(), searcher), plugin.end()) << file;
        }
    }
}

} // namespace
