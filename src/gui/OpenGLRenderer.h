#pragma once
// The hardware drawing target: each ICanvas operation becomes OpenGL 1.3 client-array draws, with
// textures for bitmaps. Colours go to OpenGL premultiplied; bitmap textures carry the stored pixel
// format, whose inverted alpha the texture combiners turn back into alpha.
//
// [render thread] Every call but `initialize` runs on the render thread with the context current.

#include "gui/AcceleratedRenderer.h"
#include "gui/DeviceBacking.h"
#include "gui/OpenGLFunctions.h"
#include "gui/OpenGLTexture.h"
#include "gui/PixelFormat.h"

#include <memory>
#include <vector>

namespace gui {

class OpenGLRenderer : public AcceleratedRenderer
{
public:
    enum class Support
    {
        Ok,
        OldVersion, // the version string does not parse or is below 1.3
        NoNonPowerOfTwo, // "GL_ARB_texture_non_power_of_two" missing
        BlockedVendor, // a Matrox driver without the override bit
        MissingMultitexture, // an entry point of multitexturing cannot be resolved
        MissingCore,
    };
    // Bit of the "GraphicsAcceleration" setting that allows drivers otherwise refused.
    static constexpr int kAllowAnyVendor = 16;

    // The checks on the driver's strings that decide whether hardware rendering is used.
    static Support checkStrings(
        const char* version, const char* extensions, const char* vendor, int accelerationSetting);

    explicit OpenGLRenderer(const IDeviceBacking& grid);
    ~OpenGLRenderer() override;

    // [UI thread, context current] Resolves entry points, checks the driver and sets the fixed state.
    // Anything but Ok means: fall back to software rendering.
    Support initialize(gl::ProcLoader loader, int accelerationSetting = 0);

    const std::shared_ptr<OpenGLTextureRegistry>& textures() const { return registry_; }
    const gl::Functions& functions() const { return gl_; }

    // Reads the frame back (the buffer being drawn) into the stored pixel format, top row first.
    void readPixels(int width, int height, Pixel* out, int stride);

    // AcceleratedRenderer
    void beginFrame(const IntRect& viewport) override;
    float* vertexArray() override { return vertices_.data(); }
    float* colorArray() override { return colours_.data(); }
    void drawIndexedStrip(int first, int count, const float* constant) override;
    void drawTexturedQuad(IBitmap& bitmap, std::uint8_t alpha, IBitmap* mask) override;
    void drawStrip(int count, const float* constant) override;
    void setClip(const IntRect& clip) override;
    void setViewport(const IntRect& viewport) override;

    // ICanvas
    void drawBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, std::uint8_t alpha) override;
    void drawMaskedBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, IBitmap& mask,
        const Point& maskOrigin, std::uint8_t alpha) override;
    void drawGraph(const LayeredGraph& graph, const Rect& destination, const Rect& frame, const Point& origin,
        std::uint8_t alpha, bool vertical) override;
    void drawBand(int mode, const ICurve& value, const Rect& destination, const Rect& band, const Point& origin,
        const Color& first, const Color& second, float minimumThickness) override;
    void fillGradient(const IGradient& gradient, const Rect& rect, Direction direction, float start, float end,
        std::uint8_t alpha) override;
    void drawLine(const Rect& clip, const Point& from, const Point& to, const Color& color, float width) override;
    void fillRect(const Rect& rect, const Color& color) override;
    const IDeviceBacking& pixelGrid() const override { return grid_; }
    Color getPixel(const Point&) override { return {}; }
    void setPixel(const Point& point, const Color& color) override;

private:
    struct Rgba
    {
        float r = 0, g = 0, b = 0, a = 0;
    };
    static Rgba premultiplied(const Color& c);

    void setTexturing(bool on, bool mask);
    void applyColourState(const float* constant);
    bool bindTexture(IBitmap& bitmap);
    void setVertex(int i, float x, float y)
    {
        vertices_[std::size_t(2 * i)] = x, vertices_[std::size_t(2 * i + 1)] = y;
    }
    void setColour(int i, const Rgba& c);
    void fillDeviceRect(const IntRect& r, const Color& color);
    int capacity() const { return int(vertices_.size() / 2); }

    const IDeviceBacking& grid_;
    gl::Functions gl_;
    std::shared_ptr<OpenGLTextureRegistry> registry_;
    IntRect viewport_;
    IntRect clip_;
    bool scissorOn_ = false;
    std::vector<float> vertices_; // 2 per vertex
    std::vector<float> colours_; // 4 per vertex
    std::vector<float> texCoords0_; // 2 per vertex
    std::vector<float> texCoords1_;
    std::vector<std::uint16_t> indices_;
    std::vector<int> emitted_; // columns emitted by band and graph drawing
    std::vector<float> emittedValues_;
    int arrayWidth_ = -1;
    bool texturing_ = false;
    bool masking_ = false;
    bool constantColour_ = false;
    Rgba currentConstant_;
    bool ready_ = false;
};

} // namespace gui
