// The OpenGL renderer in an off-screen GLX context (run under Xvfb with Mesa): the golden scene drawn
// through OpenGL matches the software canvas within a small tolerance, and the renderer's texture and
// clipping rules hold. Skips when there is no display or no usable OpenGL.

#include "GoldenImage.h"
#include "TestScene.h"

#include "gui/Canvas.h"
#include "gui/OpenGLRenderer.h"
#include "gui/x11/GLXOffscreenContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using gui::OpenGLRenderer;

namespace {

// One off-screen context for the whole program, large enough for every case.
gui::GLXOffscreenContext* sharedContext()
{
    static gui::GLXOffscreenContext* context
        = std::getenv("DISPLAY") != nullptr ? new gui::GLXOffscreenContext(640, 400) : nullptr;
    return context;
}

// An initialised renderer drawing into the bottom-left width x height pixels of the shared context,
// or a reason to skip.
struct GLFixture
{
    GLFixture(gui::DeviceBacking& backing, int width, int height)
        : width(width)
        , height(height)
        , renderer(backing)
    {
        gui::GLXOffscreenContext* context = sharedContext();
        if (context == nullptr) {
            skip = "no DISPLAY";
            return;
        }
        if (!context->valid() || !context->makeCurrent()) {
            skip = "no GLX pbuffer context";
            return;
        }
        if (renderer.initialize(gui::GLXOffscreenContext::loader()) != OpenGLRenderer::Support::Ok)
            skip = "OpenGL driver refused";
    }

    std::unique_ptr<gui::Bitmap> readBack(gui::DeviceBacking& backing)
    {
        auto out = std::make_unique<gui::Bitmap>(&backing, width, height);
        renderer.readPixels(width, height, out->pixels(), out->rowStride());
        out->updateTransparency();
        return out;
    }

    int width;
    int height;
    OpenGLRenderer renderer;
    std::string skip;
};

} // namespace

TEST(OpenGLRenderer, RefusesOldOrIncompleteDrivers)
{
    const char* npot = "GL_ARB_multitexture GL_ARB_texture_non_power_of_two GL_EXT_bgra";
    using S = OpenGLRenderer::Support;
    EXPECT_EQ(OpenGLRenderer::checkStrings("1.3 Mesa", npot, "Mesa", 0), S::Ok);
    EXPECT_EQ(OpenGLRenderer::checkStrings("4.5 (Compatibility Profile) Mesa 22.3.6", npot, "Mesa", 0), S::Ok);
    EXPECT_EQ(OpenGLRenderer::checkStrings("1.2.1", npot, "Mesa", 0), S::OldVersion);
    EXPECT_EQ(OpenGLRenderer::checkStrings("garbage", npot, "Mesa", 0), S::OldVersion);
    EXPECT_EQ(OpenGLRenderer::checkStrings(nullptr, npot, "Mesa", 0), S::OldVersion);
    EXPECT_EQ(OpenGLRenderer::checkStrings("2.1", "GL_ARB_texture_non_power_of_twoX", "Mesa", 0), S::NoNonPowerOfTwo);
    EXPECT_EQ(OpenGLRenderer::checkStrings("2.1", "", "Mesa", 0), S::NoNonPowerOfTwo);
    EXPECT_EQ(OpenGLRenderer::checkStrings("2.1", npot, "Matrox Graphics Inc.", 0), S::BlockedVendor);
    EXPECT_EQ(OpenGLRenderer::checkStrings("2.1", npot, "Matrox Graphics Inc.", 16), S::Ok);
}

class OpenGLScene : public testing::TestWithParam<float>
{
};

TEST_P(OpenGLScene, MatchesTheSoftwareReference)
{
    const float scale = GetParam();
    gui::DeviceBacking backing(scale);
    const int w = backing.toDevice(scene::kWidth), h = backing.toDevice(scene::kHeight);
    GLFixture gl(backing, w, h);
    if (!gl.skip.empty())
        GTEST_SKIP() << gl.skip;
    scene::Assets assets(backing);
    gl.renderer.beginFrame({ 0, 0, w, h });
    scene::paint(gl.renderer, assets);
    const golden::Image image = golden::fromBitmap(*gl.readBack(backing));
    const std::string name = "/canvas_scene_" + std::to_string(int(scale * 100));
    golden::Image reference;
    ASSERT_TRUE(golden::readPng(golden::goldenDir() + name + ".png", reference));
    const golden::Difference d = golden::compare(image, reference, 24);
    if (std::getenv("VERRO_SAVE_GL") != nullptr)
        golden::writePng(std::string(std::getenv("VERRO_SAVE_GL")) + name + "_gl.png", image);
    EXPECT_FALSE(d.sizeDiffers);
    RecordProperty("meanChannelDifference", std::to_string(d.meanChannel));
    std::printf("scale %.2f: mean channel difference %.3f, max %d, pixels over 24: %d of %d\n", scale, d.meanChannel,
        d.maxChannel, d.pixelsOver, w * h);
    // Rasterisers differ at edges by a fraction of a pixel; the bulk must agree closely.
    EXPECT_LT(d.meanChannel, 0.5) << "max " << d.maxChannel << ", pixels over " << d.pixelsOver;
    EXPECT_LT(d.pixelsOver, w * h / 500) << "max " << d.maxChannel << ", mean " << d.meanChannel;
}

INSTANTIATE_TEST_SUITE_P(Scales, OpenGLScene, testing::Values(1.0f, 1.5f, 2.0f));

TEST(OpenGLRenderer, TexturesFollowTheirBitmaps)
{
    gui::DeviceBacking backing(1.0f);
    GLFixture gl(backing, 32, 16);
    if (!gl.skip.empty())
        GTEST_SKIP() << gl.skip;
    auto bitmap = std::make_unique<gui::Bitmap>(&backing, 8, 8);
    bitmap->fillRect({ 0, 0, 8, 8 }, gui::Color(255, 0, 0));
    bitmap->updateTransparency();

    // Outside the viewport: nothing drawn and no texture made.
    gl.renderer.beginFrame({ 0, 0, 32, 16 });
    gl.renderer.drawBitmap(*bitmap, { 40, 0, 48, 8 }, { 0, 0 }, 255);
    EXPECT_EQ(bitmap->texture(), nullptr);
    // A zero-length line draws nothing.
    gl.renderer.drawLine({ 0, 0, 32, 16 }, { 3, 3 }, { 3.004f, 3 }, gui::Color(255, 255, 255), 4.0f);
    EXPECT_EQ(gl.readBack(backing)->getPixel({ 3, 3 }), gui::Color(0, 0, 0, 0));

    gl.renderer.drawBitmap(*bitmap, { 0, 0, 8, 8 }, { 0, 0 }, 255);
    ASSERT_NE(bitmap->texture(), nullptr);
    EXPECT_EQ(gl.renderer.textures()->liveCount(), 1u);
    EXPECT_EQ(gl.readBack(backing)->getPixel({ 2, 2 }), gui::Color(255, 0, 0));

    // A change after the first upload goes up as a dirty rectangle only.
    bitmap->fillRect({ 4, 4, 6, 6 }, gui::Color(0, 0, 255));
    EXPECT_EQ(bitmap->uploadMode(), gui::IBitmap::UploadDirty);
    gl.renderer.beginFrame({ 0, 0, 32, 16 });
    gl.renderer.drawBitmap(*bitmap, { 10, 0, 18, 8 }, { 0, 0 }, 255);
    const auto frame = gl.readBack(backing);
    EXPECT_EQ(frame->getPixel({ 14, 4 }), gui::Color(0, 0, 255));
    EXPECT_EQ(frame->getPixel({ 11, 1 }), gui::Color(255, 0, 0));
    EXPECT_EQ(frame->getPixel({ 2, 2 }), gui::Color(0, 0, 0, 0));

    // Destroying the bitmap queues its texture name; the next frame deletes it.
    bitmap.reset();
    EXPECT_EQ(gl.renderer.textures()->liveCount(), 0u);
    gl.renderer.beginFrame({ 0, 0, 32, 16 });
    EXPECT_TRUE(gl.renderer.textures()->takeDeleted().empty());
}

TEST(OpenGLRenderer, CanvasOpacityHalvesAlpha)
{
    gui::DeviceBacking backing(1.0f);
    GLFixture gl(backing, 8, 8);
    if (!gl.skip.empty())
        GTEST_SKIP() << gl.skip;
    gl.renderer.beginFrame({ 0, 0, 8, 8 });
    gui::Canvas canvas(&gl.renderer);
    canvas.setClip({ 0, 0, 8, 8 });
    canvas.setOpacity(128);
    canvas.fillRect({ 0, 0, 4, 4 }, gui::Color(255, 255, 255));
    EXPECT_NEAR(gl.readBack(backing)->getPixel({ 1, 1 }).alpha, 128, 1);
}
