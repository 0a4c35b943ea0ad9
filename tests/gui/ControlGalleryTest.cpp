// The control gallery drawn by the software canvas at backing scales 1, 1.5 and 2, compared with the
// committed images in docs/gallery (VERRO_UPDATE_GOLDEN=1 rewrites them).

#include "ControlGallery.h"
#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string galleryPath(float scale)
{
    // int(scale * 100) truncates, giving 100, 150 and 200 for the three scales.
    return std::string(VERRO_GUI_TEST_DIR) + "/../../docs/gallery/controls_gallery_" + std::to_string(int(scale * 100))
        + ".png";
}

class ControlGallery : public testing::TestWithParam<float>
{
};

} // namespace

TEST_P(ControlGallery, SoftwareCanvasMatchesReference)
{
    const float scale = GetParam();
    testui::ControlsFixture f(scale);
    gallery::Gallery g(f);
    gui::Bitmap target(&f.ui.backing());
    // The bitmap takes the fixture's backing, so its logical size is the gallery's at that scale.
    // Clearing it first makes areas the gallery does not paint the same in every run.
    target.setLogicalSize(gallery::kWidth, gallery::kHeight);
    target.clear();
    g.paint(target);
    const golden::Image image = golden::fromBitmap(target);
    const std::string path = galleryPath(scale);
    // When updating, the new image is written and the test skips instead of comparing the image
    // with itself.
    if (golden::updating()) {
        ASSERT_TRUE(golden::writePng(path, image)) << path;
        GTEST_SKIP() << "rewrote " << path;
    }
    golden::Image reference;
    ASSERT_TRUE(golden::readPng(path, reference)) << path;
    // A tolerance of 2 with no pixel over it means the software canvas must match almost exactly.
    const golden::Difference d = golden::compare(image, reference, 2);
    EXPECT_FALSE(d.sizeDiffers);
    EXPECT_EQ(d.pixelsOver, 0) << "max channel difference " << d.maxChannel;
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlGallery, testing::Values(1.0f, 1.5f, 2.0f));
