/*
 * Translates canvas drawing calls into OpenGL 1.3 fixed-function draws from client-side arrays
 * that the renderer owns. `initialize` must succeed first: it checks the driver, sets blending and
 * the texture combiners, and points the texture-coordinate arrays at texCoords0_ and texCoords1_.
 * `setViewport`, called from `beginFrame`, then sizes the vertex and colour arrays and points GL
 * at them. Each drawing method clips its rectangle to the viewport in device pixels, fills
 * vertices and colours, and ends in `drawStrip` or `drawIndexedStrip`, which switch between
 * per-vertex and constant colour. Cached flags for scissor, texturing, masking and constant colour
 * mirror GL state so that redundant calls are skipped, so that state should only change through
 * these helpers.
 */
#include "gui/OpenGLRenderer.h"

#include "gui/AlphaMath.h"
#include "gui/Curve.h"
#include "gui/Gradient.h"
#include "gui/IBitmap.h"
#include "gui/RasterGeometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace gui {

namespace {

constexpr float kColourTolerance = 1.1920929e-7f; // 2^-23

// Reads "major.minor" from the start of the text and ignores anything after the minor digits, so
// "2.1.0 Build" gives 2 and 1. It fails on null, on a non-digit start, or when no digit follows
// the dot.
bool parseVersion(const char* text, int& major, int& minor)
{
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    major = 0;
    while (std::isdigit(static_cast<unsigned char>(*text)))
        major = major * 10 + (*text++ - '0');
    if (*text++ != '.' || !std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    minor = 0;
    while (std::isdigit(static_cast<unsigned char>(*text)))
        minor = minor * 10 + (*text++ - '0');
    return true;
}

// Accepts only a whole space-separated token: a hit must start the list or follow a space, and
// must end at a space or the terminator. A name that is a prefix of a longer extension is skipped,
// and the search resumes n characters on.
bool hasExtension(const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

} // namespace

// The checks run in the order version, extension, vendor, and the first failure is returned. For
// example "1.2" gives OldVersion even when the extension is also missing, while "1.3" and "2.0"
// pass the version test.
OpenGLRenderer::Support OpenGLRenderer::checkStrings(
    const char* version, const char* extensions, const char* vendor, int accelerationSetting)
{
    int major = 0, minor = 0;
    if (!parseVersion(version, major, minor) || major < 1 || (major == 1 && minor < 3))
        return Support::OldVersion;
    if (!hasExtension(extensions, "GL_ARB_texture_non_power_of_two"))
        return Support::NoNonPowerOfTwo;
    // A null vendor becomes empty and never matches. The vendor test ignores case by upper-casing
    // before the search, and it is skipped when the setting carries kAllowAnyVendor.
    std::string upper = vendor != nullptr ? vendor : "";
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("MATROX") != std::string::npos && (accelerationSetting & kAllowAnyVendor) == 0)
        return Support::BlockedVendor;
    return Support::Ok;
}

OpenGLRenderer::OpenGLRenderer(const IDeviceBacking& grid)
    : grid_(grid)
    , registry_(std::make_shared<OpenGLTextureRegistry>())
{
    // The line mesh: 4 x 4 vertices (row-major), drawn as three strips of 8 indices.
    for (int strip = 0; strip < 3; ++strip)
        for (int col = 0; col < 4; ++col) {
            // Strip s alternates vertex s*4+col with the vertex below it, so strip 0 is
            // 0,4,1,5,2,6,3,7. drawLine fills the 16 vertices row by row and draws strips at
            // offsets 0, 8 and 16.
            indices_.push_back(std::uint16_t(strip * 4 + col));
            indices_.push_back(std::uint16_t((strip + 1) * 4 + col));
        }
    // Eight floats hold the coordinates of a quad's four corners. These vectors are never resized
    // afterwards, because initialize hands their data pointers to GL once.
    texCoords0_.assign(8, 0.0f);
    texCoords1_.assign(8, 0.0f);
}

OpenGLRenderer::~OpenGLRenderer() = default;

OpenGLRenderer::Support OpenGLRenderer::initialize(gl::ProcLoader loader, int accelerationSetting)
{
    // Cleared first so that any early return leaves every drawing call a no-op.
    ready_ = false;
    if (loader == nullptr || !gl_.loadCore(loader))
        return Support::MissingCore;
    const Support s = checkStrings(reinterpret_cast<const char*>(gl_.GetString(gl::VERSION)),
        reinterpret_cast<const char*>(gl_.GetString(gl::EXTENSIONS)),
        reinterpret_cast<const char*>(gl_.GetString(gl::VENDOR)), accelerationSetting);
    if (s != Support::Ok)
        return s;
    if (!gl_.loadMultitexture(loader))
        return Support::MissingMultitexture;

    gl_.MatrixMode(gl::MODELVIEW);
    gl_.LoadIdentity();
    gl_.ShadeModel(gl::SMOOTH);
    gl_.Disable(gl::DEPTH_TEST);
    gl_.Enable(gl::BLEND);
    // Colours are premultiplied everywhere, both from premultiplied and from the texture
    // combiners. So the source is added unscaled and the destination is scaled by one minus source
    // alpha.
    gl_.BlendFunc(gl::ONE, gl::ONE_MINUS_SRC_ALPHA);
    gl_.EnableClientState(gl::VERTEX_ARRAY);
    gl_.EnableClientState(gl::COLOR_ARRAY);
    gl_.PixelStorei(gl::UNPACK_ALIGNMENT, 4);
    gl_.PixelStorei(gl::PACK_ALIGNMENT, 4);
    // Unit 0: colour = primary alpha x texture colour, alpha = primary alpha x (1 - stored inverted alpha).
    gl_.ActiveTexture(gl::TEXTURE0);
    // Unit 0's colour is the texture colour times the primary alpha. drawTexturedQuad supplies a
    // constant colour whose alpha is the draw's opacity, so the quad shows the bitmap scaled by
    // that opacity.
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::TEXTURE_ENV_MODE, int(gl::COMBINE));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::COMBINE_RGB, int(gl::MODULATE));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::SOURCE0_RGB, int(gl::TEXTURE));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::OPERAND0_RGB, int(gl::SRC_COLOR));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::SOURCE1_RGB, int(gl::PRIMARY_COLOR));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::OPERAND1_RGB, int(gl::SRC_ALPHA));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::COMBINE_ALPHA, int(gl::MODULATE));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::SOURCE0_ALPHA, int(gl::TEXTURE));
    // ONE_MINUS_SRC_ALPHA on the texture's alpha turns the stored inverted alpha back into true
    // alpha before it is multiplied by the primary alpha.
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::OPERAND0_ALPHA, int(gl::ONE_MINUS_SRC_ALPHA));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::SOURCE1_ALPHA, int(gl::PRIMARY_COLOR));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::OPERAND1_ALPHA, int(gl::SRC_ALPHA));
    // Unit 1 (mask): colour and alpha of the previous unit times the mask's true alpha.
    gl_.ActiveTexture(gl::TEXTURE1);
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::TEXTURE_ENV_MODE, int(gl::COMBINE));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::COMBINE_RGB, int(gl::MODULATE));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::SOURCE0_RGB, int(gl::PREVIOUS));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::OPERAND0_RGB, int(gl::SRC_COLOR));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::SOURCE1_RGB, int(gl::TEXTURE));
    // The mask's alpha is also stored inverted, so the same operand recovers its true alpha for
    // both colour and alpha.
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::OPERAND1_RGB, int(gl::ONE_MINUS_SRC_ALPHA));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::COMBINE_ALPHA, int(gl::MODULATE));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::SOURCE0_ALPHA, int(gl::PREVIOUS));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::OPERAND0_ALPHA, int(gl::SRC_ALPHA));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::SOURCE1_ALPHA, int(gl::TEXTURE));
    gl_.TexEnvi(gl::TEXTURE_ENV, gl::OPERAND1_ALPHA, int(gl::ONE_MINUS_SRC_ALPHA));
    // Unit 0 is left active for both server and client state; bindTexture and setTexturing rely on
    // unit 0 being current between calls.
    gl_.ActiveTexture(gl::TEXTURE0);
    gl_.ClientActiveTexture(gl::TEXTURE0);
    gl_.TexCoordPointer(2, gl::FLOAT, 0, texCoords0_.data());
    gl_.ClientActiveTexture(gl::TEXTURE1);
    gl_.TexCoordPointer(2, gl::FLOAT, 0, texCoords1_.data());
    gl_.ClientActiveTexture(gl::TEXTURE0);
    // Matches the cached flags to the state just set: texturing off, colour array on, scissor off.
    texturing_ = masking_ = constantColour_ = false;
    scissorOn_ = false;
    gl_.Disable(gl::SCISSOR_TEST);
    // -1 never equals a clamped width, so the next setViewport always allocates the vertex and
    // colour arrays and points GL at them.
    arrayWidth_ = -1;
    ready_ = true;
    return Support::Ok;
}

void OpenGLRenderer::setViewport(const IntRect& viewport)
{
    viewport_ = viewport;
    // Capacity is ten vertices per column plus ten, and at least 16 for the line mesh. A width of
    // 100 gives 1010 vertices, 2020 vertex floats and 4040 colour floats.
    const int width = std::max(viewport.width(), 0);
    if (width != arrayWidth_) {
        arrayWidth_ = width;
        const std::size_t count = std::size_t(std::max(16, 10 * (width + 1)));
        vertices_.assign(count * 2, 0.0f);
        colours_.assign(count * 4, 0.0f);
        // Reassigning the vectors may move their storage, so the pointers are re-sent each time
        // the arrays are rebuilt, and only then.
        gl_.VertexPointer(2, gl::FLOAT, 0, vertices_.data());
        gl_.ColorPointer(4, gl::FLOAT, 0, colours_.data());
        emitted_.reserve(std::size_t(width) + 4);
        emittedValues_.reserve(std::size_t(width) + 4);
    }
    // The projection maps device y 0 to the top of the viewport, so drawing uses top-down device
    // coordinates while GL keeps its bottom-up origin.
    gl_.Viewport(viewport.left, 0, viewport.width(), viewport.height());
    gl_.MatrixMode(gl::PROJECTION);
    gl_.LoadIdentity();
    gl_.Ortho(0.0, double(viewport.width()), double(viewport.height()), 0.0, -1.0, 1.0);
    gl_.MatrixMode(gl::MODELVIEW);
    // The clip resets to the full viewport with scissoring off, which is the same state setClip
    // keeps for an unclipped target.
    clip_ = { 0, 0, viewport.width(), viewport.height() };
    scissorOn_ = false;
    gl_.Disable(gl::SCISSOR_TEST);
}

void OpenGLRenderer::beginFrame(const IntRect& viewport)
{
    if (!ready_)
        return;
    setViewport(viewport);
    // Texture names released since the last frame are freed here, while the context is current;
    // the registry hands each name over once.
    const std::vector<unsigned> dead = registry_->takeDeleted();
    if (!dead.empty())
        gl_.DeleteTextures(int(dead.size()), dead.data());
    // Clears to fully transparent black before any drawing.
    gl_.ClearColor(0, 0, 0, 0);
    gl_.Clear(gl::COLOR_BUFFER_BIT);
}

void OpenGLRenderer::setClip(const IntRect& clip)
{
    const IntRect full { 0, 0, viewport_.width(), viewport_.height() };
    const IntRect c = clip.intersect(full);
    // A clip covering the whole viewport turns scissoring off instead of setting a full-size
    // scissor.
    if (c == full) {
        if (scissorOn_)
            gl_.Disable(gl::SCISSOR_TEST);
        scissorOn_ = false;
        clip_ = full;
        return;
    }
    if (!scissorOn_)
        gl_.Enable(gl::SCISSOR_TEST);
    scissorOn_ = true;
    // While scissoring was off, clip_ equals the full viewport and c does not, so enabling the
    // scissor always sends a fresh rectangle. Scissor y counts from the bottom: with viewport
    // height 200 and clip rows 100..150, y is 50 and the height is 50.
    if (!(c == clip_))
        gl_.Scissor(
            c.left + viewport_.left, viewport_.height() - c.bottom, std::max(c.width(), 0), std::max(c.height(), 0));
    clip_ = c;
}

OpenGLRenderer::Rgba OpenGLRenderer::premultiplied(const Color& c)
{
    // Each channel becomes (channel/255) times (alpha/255). For example, red 255 with alpha 128
    // gives r and a both about 0.502.
    const float a = float(c.alpha);
    return { float(c.red) * a / 65025.0f, float(c.green) * a / 65025.0f, float(c.blue) * a / 65025.0f, a / 255.0f };
}

void OpenGLRenderer::setColour(int i, const Rgba& c)
{
    // i indexes a vertex, and the caller keeps i below capacity().
    float* p = &colours_[std::size_t(4 * i)];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void OpenGLRenderer::setTexturing(bool on, bool mask)
{
    // Unit 0 state changes only when the requested state differs from the cached flag.
    if (on != texturing_) {
        gl_.ActiveTexture(gl::TEXTURE0);
        gl_.ClientActiveTexture(gl::TEXTURE0);
        if (on) {
            gl_.Enable(gl::TEXTURE_2D);
            gl_.EnableClientState(gl::TEXTURE_COORD_ARRAY);
        } else {
            gl_.Disable(gl::TEXTURE_2D);
            gl_.DisableClientState(gl::TEXTURE_COORD_ARRAY);
        }
        texturing_ = on;
    }
    // The mask unit is on only while texturing is on. After changing it, both units return to 0 so
    // that the next bind lands on the bitmap's unit.
    const bool m = on && mask;
    if (m != masking_) {
        gl_.ActiveTexture(gl::TEXTURE1);
        gl_.ClientActiveTexture(gl::TEXTURE1);
        if (m) {
            gl_.Enable(gl::TEXTURE_2D);
            gl_.EnableClientState(gl::TEXTURE_COORD_ARRAY);
        } else {
            gl_.Disable(gl::TEXTURE_2D);
            gl_.DisableClientState(gl::TEXTURE_COORD_ARRAY);
        }
        gl_.ActiveTexture(gl::TEXTURE0);
        gl_.ClientActiveTexture(gl::TEXTURE0);
        masking_ = m;
    }
}

void OpenGLRenderer::drawStrip(int count, const float* constant)
{
    // Fewer than three vertices form no triangle.
    if (count < 3)
        return;
    applyColourState(constant);
    gl_.DrawArrays(gl::TRIANGLE_STRIP, 0, count);
}

void OpenGLRenderer::applyColourState(const float* constant)
{
    if (constant != nullptr) {
        // Switching to a constant colour disables the colour array and sets every cached channel
        // to -1. No colour produced here can match that, so Color4f is always issued next.
        if (!constantColour_) {
            gl_.DisableClientState(gl::COLOR_ARRAY);
            constantColour_ = true;
            currentConstant_ = { -1, -1, -1, -1 };
        }
        const Rgba c { constant[0], constant[1], constant[2], constant[3] };
        // The colour is re-sent only when some channel differs by more than the tolerance.
        if (std::abs(c.r - currentConstant_.r) > kColourTolerance
            || std::abs(c.g - currentConstant_.g) > kColourTolerance
            || std::abs(c.b - currentConstant_.b) > kColourTolerance
            || std::abs(c.a - currentConstant_.a) > kColourTolerance) {
            gl_.Color4f(c.r, c.g, c.b, c.a);
            currentConstant_ = c;
        }
    } else if (constantColour_) {
        gl_.EnableClientState(gl::COLOR_ARRAY);
        constantColour_ = false;
    }
}

void OpenGLRenderer::drawIndexedStrip(int first, int count, const float* constant)
{
    // The range must lie within the 24 indices built by the constructor.
    if (first < 0 || count < 3 || std::size_t(first + count) > indices_.size())
        return;
    applyColourState(constant);
    gl_.DrawElements(gl::TRIANGLE_STRIP, count, gl::UNSIGNED_SHORT, indices_.data() + first);
}

bool OpenGLRenderer::bindTexture(IBitmap& bitmap)
{
    // An empty bitmap, or one without pixels, is not bound, and the caller then draws nothing.
    const IntRect b = bitmap.pixelBounds();
    if (b.isEmpty() || bitmap.pixels() == nullptr)
        return false;
    auto* texture = dynamic_cast<OpenGLTexture*>(bitmap.texture());
    bool full = bitmap.uploadMode() == IBitmap::UploadAll;
    // A texture is reused only when it belongs to this renderer's registry and has a name.
    // Otherwise a new one is created, configured and attached to the bitmap, which then owns it,
    // and a full upload is forced.
    if (texture == nullptr || texture->registry() != registry_ || texture->name() == 0) {
        auto fresh = std::make_unique<OpenGLTexture>(registry_);
        unsigned name = 0;
        gl_.GenTextures(1, &name);
        gl_.BindTexture(gl::TEXTURE_2D, name);
        gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_WRAP_S, int(gl::CLAMP_TO_EDGE));
        gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_WRAP_T, int(gl::CLAMP_TO_EDGE));
        // Nearest filtering with edge clamping keeps texels mapped one to one onto device pixels.
        gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_MAG_FILTER, int(gl::NEAREST));
        gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, int(gl::NEAREST));
        fresh->setName(name);
        texture = fresh.get();
        bitmap.attachTexture(std::move(fresh));
        full = true;
    } else {
        gl_.BindTexture(gl::TEXTURE_2D, texture->name());
    }
    // When rows are padded, the unpack row length is set to the stride for the whole upload and
    // reset to 0 afterwards.
    const int stride = bitmap.rowStride();
    if (stride != b.width())
        gl_.PixelStorei(gl::UNPACK_ROW_LENGTH, stride);
    if (full) {
        gl_.TexImage2D(
            gl::TEXTURE_2D, 0, int(gl::RGBA), b.width(), b.height(), 0, gl::BGRA, gl::UNSIGNED_BYTE, bitmap.pixels());
    } else {
        int count = 0;
        const IntRect* dirty = bitmap.dirtyRects(count);
        // A dirty sub-rectangle reads only part of each row, so even unpadded bitmaps need the row
        // length set to the stride during the dirty uploads.
        if (count > 0 && stride == b.width())
            gl_.PixelStorei(gl::UNPACK_ROW_LENGTH, stride);
        for (int i = 0; i < count; ++i) {
            const IntRect r = dirty[i].intersect(b);
            if (r.isEmpty())
                continue;
            // Each dirty rectangle, clipped to the bitmap, is uploaded starting from its own
            // top-left pixel; stride counts pixels, not bytes.
            gl_.TexSubImage2D(gl::TEXTURE_2D, 0, r.left, r.top, r.width(), r.height(), gl::BGRA, gl::UNSIGNED_BYTE,
                bitmap.pixels() + std::size_t(r.top) * std::size_t(stride) + std::size_t(r.left));
        }
        if (count > 0 && stride == b.width())
            gl_.PixelStorei(gl::UNPACK_ROW_LENGTH, 0);
    }
    if (stride != b.width())
        gl_.PixelStorei(gl::UNPACK_ROW_LENGTH, 0);
    // After a successful bind the dirty list is emptied and change tracking is enabled, so later
    // binds can upload only the changes unless the bitmap asks for full uploads.
    bitmap.clearDirty();
    bitmap.enableChangeTracking();
    return true;
}

void OpenGLRenderer::drawTexturedQuad(IBitmap& bitmap, std::uint8_t alpha, IBitmap* mask)
{
    if (mask != nullptr) {
        // The mask is bound on unit 1 and unit 0 is restored, so bindTexture(bitmap) then binds on
        // unit 0. If either bind fails, nothing is drawn.
        gl_.ActiveTexture(gl::TEXTURE1);
        const bool ok = bindTexture(*mask);
        gl_.ActiveTexture(gl::TEXTURE0);
        if (!ok)
            return;
    }
    if (!bindTexture(bitmap))
        return;
    setTexturing(true, mask != nullptr);
    // Only the alpha matters here: unit 0 takes its colour from the texture and scales it by this
    // alpha.
    const float constant[4] = { 0, 0, 0, float(alpha) / 255.0f };
    drawStrip(4, constant);
    // Texturing is switched off again so that later colour fills are not textured.
    setTexturing(false, false);
}

void OpenGLRenderer::drawBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, std::uint8_t alpha)
{
    if (!ready_ || alpha == 0 || bitmap.pixels() == nullptr)
        return;
    // src places the bitmap so that sourceOrigin lands on the destination's top-left. With
    // destination left 10 and source x 5, bitmap column 5 falls on device column 10.
    const IntRect full = grid_.toDevice(destination);
    const IntRect src = bitmap.pixelBounds().offset(
        full.left - grid_.toDevice(sourceOrigin.x), full.top - grid_.toDevice(sourceOrigin.y));
    // The drawn rectangle is the part of the destination that the bitmap covers and that lies
    // inside the viewport.
    const IntRect r = full.intersect(src).intersect({ 0, 0, viewport_.width(), viewport_.height() });
    if (r.isEmpty())
        return;
    // The rectangle is already clipped, so any scissor left over from an earlier call is removed.
    setClip({ 0, 0, viewport_.width(), viewport_.height() });
    const float tw = float(bitmap.pixelBounds().width()), th = float(bitmap.pixelBounds().height());
    // Texture coordinates are fractions of the bitmap size: with width 100, r.left 10 and src.left
    // 5, u0 is 0.05.
    const float u0 = float(r.left - src.left) / tw, u1 = float(r.right - src.left) / tw;
    const float v0 = float(r.top - src.top) / th, v1 = float(r.bottom - src.top) / th;
    // The corners go top-left, top-right, bottom-left, bottom-right, which is the order a
    // four-vertex triangle strip needs.
    setVertex(0, float(r.left), float(r.top));
    setVertex(1, float(r.right), float(r.top));
    setVertex(2, float(r.left), float(r.bottom));
    setVertex(3, float(r.right), float(r.bottom));
    const float uv[8] = { u0, v0, u1, v0, u0, v1, u1, v1 };
    std::copy(uv, uv + 8, texCoords0_.begin());
    drawTexturedQuad(bitmap, alpha, nullptr);
}

void OpenGLRenderer::drawMaskedBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin,
    IBitmap& mask, const Point& maskOrigin, std::uint8_t alpha)
{
    if (!ready_ || alpha == 0 || bitmap.pixels() == nullptr || mask.pixels() == nullptr)
        return;
    const IntRect full = grid_.toDevice(destination);
    const IntRect src = bitmap.pixelBounds().offset(
        full.left - grid_.toDevice(sourceOrigin.x), full.top - grid_.toDevice(sourceOrigin.y));
    // The mask is placed the same way from its own origin. r is then narrowed to where bitmap and
    // mask both cover, so both coordinate sets stay within 0..1.
    const IntRect msk
        = mask.pixelBounds().offset(full.left - grid_.toDevice(maskOrigin.x), full.top - grid_.toDevice(maskOrigin.y));
    const IntRect r = full.intersect(src).intersect(msk).intersect({ 0, 0, viewport_.width(), viewport_.height() });
    if (r.isEmpty())
        return;
    setClip({ 0, 0, viewport_.width(), viewport_.height() });
    setVertex(0, float(r.left), float(r.top));
    setVertex(1, float(r.right), float(r.top));
    setVertex(2, float(r.left), float(r.bottom));
    setVertex(3, float(r.right), float(r.bottom));
    // Converts r into coordinates on one texture, given where that texture was placed and its
    // size.
    auto coords = [&](const IntRect& placed, const IntRect& bounds, std::vector<float>& out) {
        const float w = float(bounds.width()), h = float(bounds.height());
        const float u0 = float(r.left - placed.left) / w, u1 = float(r.right - placed.left) / w;
        const float v0 = float(r.top - placed.top) / h, v1 = float(r.bottom - placed.top) / h;
        const float uv[8] = { u0, v0, u1, v0, u0, v1, u1, v1 };
        std::copy(uv, uv + 8, out.begin());
    };
    coords(src, bitmap.pixelBounds(), texCoords0_);
    coords(msk, mask.pixelBounds(), texCoords1_);
    drawTexturedQuad(bitmap, alpha, &mask);
}

void OpenGLRenderer::fillDeviceRect(const IntRect& rect, const Color& color)
{
    // Works in device pixels; an empty rectangle or a fully transparent colour draws nothing.
    const IntRect r = rect.intersect({ 0, 0, viewport_.width(), viewport_.height() });
    if (r.isEmpty() || color.alpha == 0)
        return;
    setClip({ 0, 0, viewport_.width(), viewport_.height() });
    setVertex(0, float(r.left), float(r.top));
    setVertex(1, float(r.right), float(r.top));
    setVertex(2, float(r.left), float(r.bottom));
    setVertex(3, float(r.right), float(r.bottom));
    // The colour is sent as a constant, so the colour array is not read for this strip.
    const Rgba c = premultiplied(color);
    const float constant[4] = { c.r, c.g, c.b, c.a };
    drawStrip(4, constant);
}

void OpenGLRenderer::fillRect(const Rect& rect, const Color& color)
{
    if (ready_)
        fillDeviceRect(grid_.toDevice(rect), color);
}

void OpenGLRenderer::setPixel(const Point& point, const Color& color)
{
    if (!ready_)
        return;
    const int x = grid_.toDevice(point.x), y = grid_.toDevice(point.y);
    // Fills the one-pixel square at the point's device position.
    fillDeviceRect({ x, y, x + 1, y + 1 }, color);
}

void OpenGLRenderer::fillGradient(
    const IGradient& gradient, const Rect& rect, Direction direction, float start, float end, std::uint8_t alpha)
{
    const IntRect r = grid_.toDevice(rect);
    if (!ready_ || alpha == 0 || gradient.size() == 0 || r.isEmpty())
        return;
    setClip({ 0, 0, viewport_.width(), viewport_.height() });
    const bool vertical = isVertical(direction);
    // Left and Up run the gradient against the axis, so a is the value at the low edge (top or
    // left) and b the value at the high edge.
    const bool reversed = direction == Left || direction == Up;
    // Values at the low and high edge of the axis.
    const float a = reversed ? end : start, b = reversed ? start : end;
    const float lo = float(vertical ? r.top : r.left), hi = float(vertical ? r.bottom : r.right);
    // Each colour is the gradient's colour with its alpha scaled by the call's alpha, then
    // premultiplied.
    auto colourAt = [&](float position) {
        Color c = gradient.colorAt(position).toColor();
        c.alpha = scaleAlpha(c.alpha, alpha);
        return premultiplied(c);
    };
    int n = 0;
    // Each emission adds two vertices across the cross axis with one colour. Emissions that would
    // exceed the vertex capacity are dropped.
    auto emit = [&](float coordinate, const Rgba& c) {
        if (n + 2 > capacity())
            return;
        if (vertical) {
            setVertex(n, float(r.left), coordinate);
            setVertex(n + 1, float(r.right), coordinate);
        } else {
            setVertex(n, coordinate, float(r.top));
            setVertex(n + 1, coordinate, float(r.bottom));
        }
        setColour(n, c);
        setColour(n + 1, c);
        n += 2;
    };
    emit(lo, colourAt(a));
    // Stops strictly inside, in the order they appear along the axis.
    const int count = gradient.size();
    for (int k = 0; k < count; ++k) {
        // Walks the stops backwards when b < a, so that, with stops in ascending position, the
        // emitted coordinates increase from lo.
        const int i = (b >= a) ? k : count - 1 - k;
        const float p = gradient.stopPosition(i);
        // Only stops strictly between a and b are emitted, and none when a equals b, which also
        // keeps the divisor nonzero. For example, with a 0, b 1, lo 10 and hi 110, a stop at 0.25
        // lands at coordinate 35.
        if (p > std::min(a, b) && p < std::max(a, b) && a != b)
            emit(lo + (p - a) / (b - a) * (hi - lo), colourAt(p));
    }
    emit(hi, colourAt(b));
    // Drawn with per-vertex colours.
    drawStrip(n, nullptr);
}

void OpenGLRenderer::drawLine(const Rect& clip, const Point& from, const Point& to, const Color& color, float width)
{
    if (!ready_ || color.alpha == 0)
        return;
    const LineGeometry line(float(grid_.toDevice(from.x)), float(grid_.toDevice(from.y)), float(grid_.toDevice(to.x)),
        float(grid_.toDevice(to.y)), width, grid_.backingScale());
    if (!line.valid)
        return;
    // The caller's clip, limited to the viewport, becomes the scissor.
    const IntRect c = grid_.toDevice(clip).intersect({ 0, 0, viewport_.width(), viewport_.height() });
    if (c.isEmpty())
        return;
    setClip(c);
    // Along the major axis the mesh has columns half a pixel either side of each end. The rows are
    // offset across the axis from the line's centre at that column.
    const float us[4] = { line.u0 - 0.5f, line.u0 + 0.5f, line.u1 - 0.5f, line.u1 + 0.5f };
    const float offsets[4] = { -line.R, 1.0f - line.S, line.S, line.R + 1.0f };
    const Rgba full = premultiplied(color), clear {};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const int i = row * 4 + col;
            const float u = us[col], v = line.centre(u) + offsets[row];
            // For a vertical-major line the axes are swapped, so u runs along y.
            if (line.verticalMajor)
                setVertex(i, v, u);
            else
                setVertex(i, u, v);
            // Only the four inner vertices carry the colour and the outer ring is transparent, so
            // the colour fades to nothing across the edges and the ends.
            const bool inner = (row == 1 || row == 2) && (col == 1 || col == 2);
            setColour(i, inner ? full : clear);
        }
    // Each of the three strips of eight indices covers the band between two adjacent rows.
    for (int strip = 0; strip < 3; ++strip)
        drawIndexedStrip(strip * 8, 8, nullptr);
}

void OpenGLRenderer::readPixels(int width, int height, Pixel* out, int stride)
{
    if (!ready_ || width <= 0 || height <= 0)
        return;
    // Finish waits for queued drawing to complete before the read.
    gl_.Finish();
    std::vector<Pixel> rows(std::size_t(width) * std::size_t(height));
    // GL returns rows bottom first, and the copy below reverses them; with height 3, output row 0
    // comes from read row 2.
    gl_.ReadPixels(0, 0, width, height, gl::BGRA, gl::UNSIGNED_BYTE, rows.data());
    for (int y = 0; y < height; ++y) {
        const Pixel* src = rows.data() + std::size_t(height - 1 - y) * std::size_t(width);
        // stride counts Pixel elements between output rows.
        Pixel* dst = out + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x)
            dst[x] = src[x] ^ 0xFF000000u; // true alpha to inverted alpha
    }
}

} // namespace gui
