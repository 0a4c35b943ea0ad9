// The control gallery drawn through OpenGL (off-screen GLX under Xvfb) matches the software images
// committed in docs/gallery within the tolerance of the canvas scene. Skips without a display or GL.

#include "ControlGallery.h"
#include "GoldenImage.h"

#include "gui/OpenGLRenderer.h"
#include "gui/x11/GLXOffscreenContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The function-local static is created once per process, and only when DISPLAY is set. It is never
// deleted, so every scale reuses the same 800 x 480 context. Without a display it stays null.
gui::GLXOffscreenContext* galleryContext()
{
    static gui::GLXOffscreenContext* context
        = std::getenv("DISPLAY") != nullptr ? new gui::GLXOffscreenContext(800, 480) : nullptr;
    return context;
}

class ControlGalleryGL : public testing::TestWithParam<float>
{
};

} // namespace

TEST_P(ControlGalleryGL, MatchesTheSoftwareGallery)
{
    const float scale = GetParam();
    testui::ControlsFixture f(scale);
    gallery::Gallery g(f);
    gui::DeviceBacking& backing = f.ui.backing();
    // The pixel size at this scale. It is used for the frame, the read-back bitmap and the pixel
    // budget in the checks.
    const int w = backing.toDevice(gallery::kWidth), h = backing.toDevice(gallery::kHeight);
    gui::GLXOffscreenContext* context = galleryContext();
    // The gallery is built before these checks, so even a skipped run constructs every control.
    if (context == nullptr)
        GTEST_SKIP() << "no DISPLAY";
    if (!context->valid() || !context->makeCurrent())
        GTEST_SKIP() << "no GLX pbuffer context";
    gui::OpenGLRenderer renderer(backing);
    if (renderer.initialize(gui::GLXOffscreenContext::loader()) != gui::OpenGLRenderer::Support::Ok)
        GTEST_SKIP() << "OpenGL driver refused";
    renderer.beginFrame({ 0, 0, w, h });
    g.paint(renderer);
    gui::Bitmap out(&backing, w, h);
    // The pixels are written straight into the bitmap's buffer. updateTransparency then refreshes
    // the bitmap's transparency from what was read back.
    renderer.readPixels(w, h, out.pixels(), out.rowStride());
    out.updateTransparency();
    const golden::Image image = golden::fromBitmap(out);
    // The names follow the software test: scale 1.5 gives controls_gallery_150.
    const std::string name = "/controls_gallery_" + std::to_string(int(scale * 100));
    golden::Image reference;
    ASSERT_TRUE(golden::readPng(std::string(VERRO_GUI_TEST_DIR) + "/../../docs/gallery" + name + ".png", reference));
    // When VERRO_SAVE_GL names a directory, the GL image is written there as the name followed by
    // _gl.png, so it can be inspected.
    if (std::getenv("VERRO_SAVE_GL") != nullptr)
        golden::writePng(std::string(std::getenv("VERRO_SAVE_GL")) + name + "_gl.png", image);
    // The channel tolerance of 24 is far looser than the software test's 2. The test passes when
    // the mean channel difference stays under 0.5 and fewer than one pixel in 500 exceeds 24.
    const golden::Difference d = golden::compare(image, reference, 24);
    EXPECT_FALSE(d.sizeDiffers);
    std::printf("gallery at scale %.2f: mean channel difference %.3f, max %d, pixels over 24: %d of %d\n", scale,
        d.meanChannel, d.maxChannel, d.pixelsOver, w * h);
    EXPECT_LT(d.meanChannel, 0.5) << "max " << d.maxChannel << ", pixels over " << d.pixelsOver;
    EXPECT_LT(d.pixelsOver, w * h / 500) << "max " << d.maxChannel << ", mean " << d.meanChannel;
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlGalleryGL, testing::Values(1.0f, 1.5f, 2.0f));
