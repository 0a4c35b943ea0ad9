// The scene of every canvas operation drawn by the software canvas at backing scales 1, 1.5 and 2,
// compared with the committed reference images in tests/gui/golden (VERRO_UPDATE_GOLDEN=1 rewrites them).

#include "GoldenImage.h"
#include "TestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string goldenName(float scale)
{
    return golden::goldenDir() + "/canvas_scene_" + std::to_string(int(scale * 100)) + ".png";
}

class GoldenScene : public testing::TestWithParam<float>
{
};

} // namespace

TEST_P(GoldenScene, SoftwareCanvasMatchesReference)
{
    const float scale = GetParam();
    gui::DeviceBacking backing(scale);
    scene::Assets assets(backing);
    gui::Bitmap target(&backing);
    target.setLogicalSize(scene::kWidth, scene::kHeight);
    target.clear();
    scene::paint(target, assets);
    const golden::Image image = golden::fromBitmap(target);
    const std::string path = goldenName(scale);
    if (golden::updating()) {
        ASSERT_TRUE(golden::writePng(path, image)) << path;
        GTEST_SKIP() << "rewrote " << path;
    }
    golden::Image reference;
    ASSERT_TRUE(golden::readPng(path, reference)) << path;
    const golden::Difference d = golden::compare(image, reference, 2);
    EXPECT_FALSE(d.sizeDiffers);
    EXPECT_EQ(d.pixelsOver, 0) << "max channel difference " << d.maxChannel;
}

INSTANTIATE_TEST_SUITE_P(Scales, GoldenScene, testing::Values(1.0f, 1.5f, 2.0f));
