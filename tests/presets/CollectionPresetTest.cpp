// Parameter-collection presets: the "InterfaceSettings" collection of Lock Mix and Analyzer Mode and
// its file "InterfaceDefaults.qwd".

#include "PresetTestSupport.h"

#include "presets/CollectionPresetLoader.h"
#include "presets/PresetParameterCollection.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace params;
using namespace presets;
using namespace presettest;

namespace {

constexpr int kLockMix = VeroParameters::LockMixIndex;
constexpr int kAnalyzerMode = VeroParameters::AnalyzerModeIndex;

class CollectionPresetTest : public ::testing::Test
{
protected:
    CollectionPresetTest()
        : collection(&plugin, "InterfaceSettings")
    {
        collection.addParameter(plugin.parameter(kLockMix));
        collection.addParameter(plugin.parameter(kAnalyzerMode));
    }
    // The core's rule: update the one parameter in place, rewrite the whole file when that fails.
    void saveAfterEdit(int index)
    {
        if (collection.save(path, 4, index, 1).failed()) {
            ASSERT_TRUE(collection.save(path, 4).ok());
        }
    }

    TestPlugin plugin;
    PresetParameterCollection collection;
    ScratchFolder folder;
    std::string path = folder.path("InterfaceDefaults.qwd");
};

TEST_F(CollectionPresetTest, TwentyByteFileCarriesBothValues)
{
    plugin.set(kLockMix, 0);
    plugin.set(kAnalyzerMode, 1);
    saveAfterEdit(kAnalyzerMode); // no file yet: a full save
    EXPECT_EQ(readBytes(path), binaryPreset("QWvo", 4, { 0.0f, 1.0f }));

    // A new instance starts with the stored values.
    TestPlugin second;
    PresetParameterCollection secondCollection(&second, "InterfaceSettings");
    secondCollection.addParameter(second.parameter(kLockMix));
    secondCollection.addParameter(second.parameter(kAnalyzerMode));
    EXPECT_TRUE(secondCollection.load(path, 4).ok());
    EXPECT_EQ(second.value(kLockMix), 0.0f);
    EXPECT_EQ(second.value(kAnalyzerMode), 1.0f);
}

TEST_F(CollectionPresetTest, MissingOrForeignFilesChangeNothing)
{
    TestPlugin fresh;
    PresetParameterCollection c(&fresh, "InterfaceSettings");
    c.addParameter(fresh.parameter(kLockMix));
    c.addParameter(fresh.parameter(kAnalyzerMode));
    EXPECT_TRUE(c.load(folder.path("none.qwd"), 4).failed());
    writeBytes(path, binaryPreset("QWvo", 3, { 0.0f, 0.0f }));
    EXPECT_TRUE(c.load(path, 4).failed());
    writeBytes(path, binaryPreset("QWzz", 4, { 0.0f, 0.0f }));
    EXPECT_TRUE(c.load(path, 4).failed());
    EXPECT_EQ(fresh.value(kLockMix), fresh.defaultOf(kLockMix));
    EXPECT_EQ(fresh.value(kAnalyzerMode), fresh.defaultOf(kAnalyzerMode));
}

TEST_F(CollectionPresetTest, PartialUpdateKeepsTheOtherValueAndOldVersionsAreReplaced)
{
    // A version 3 file is replaced by a full save at the next edit.
    writeBytes(path, binaryPreset("QWvo", 3, { 1.0f, 2.0f }));
    plugin.set(kLockMix, 0);
    saveAfterEdit(kLockMix);
    EXPECT_EQ(readBytes(path), binaryPreset("QWvo", 4, { 0.0f, plugin.value(kAnalyzerMode) }));

    // A value edited by hand survives an update of the other one.
    writeBytes(path, binaryPreset("QWvo", 4, { 1.0f, 2.0f }));
    plugin.set(kAnalyzerMode, 0);
    saveAfterEdit(kAnalyzerMode);
    EXPECT_EQ(readBytes(path), binaryPreset("QWvo", 4, { 1.0f, 0.0f }));
}

TEST_F(CollectionPresetTest, TextFormUsesTheCollectionSectionAndNamePrefix)
{
    std::istringstream in("[InterfaceSettings]\nSignature=QWvo\nVersion=4\n[Parameters]\nLock Mix=0\n"
                          "Analyzer Mode=1\n");
    CollectionPresetLoader loader(collection);
    EXPECT_TRUE(loader.load(in, -1, "QWvo").ok());
    EXPECT_EQ(plugin.value(kLockMix), 0.0f);
    EXPECT_EQ(plugin.value(kAnalyzerMode), 1.0f);
    EXPECT_EQ(loader.namePrefix(), ""); // top-level parameters share no group

    // Band parameters share their group's name, which text presets leave out.
    PresetParameterCollection band(&plugin, "Band");
    for (int m = 0; m < 6; ++m)
        band.addParameter(plugin.parameter(VeroParameters::postEQIndex(2, m)));
    EXPECT_EQ(CollectionPresetLoader::computePrefix(band), "Post EQ Band 3 ");
    EXPECT_EQ(CollectionPresetLoader::writtenName("Post EQ Band 3 Gain", "Post EQ Band 3 "), "Gain");
    EXPECT_EQ(CollectionPresetLoader::writtenName("Num Active Post EQ Band 3 X", "Post EQ Band 3 "), "Num Active X");
    std::istringstream bandText("[Band]\nSignature=QWvo\nVersion=4\n[Parameters]\nGain=-6\nBogus=1\n");
    CollectionPresetLoader bandLoader(band);
    EXPECT_EQ(bandLoader.load(bandText, -1, "QWvo").message, "Unknown parameter: Bogus");
    EXPECT_FLOAT_EQ(plugin.value(VeroParameters::postEQIndex(2, 2)), -6.0f);
}

} // namespace
