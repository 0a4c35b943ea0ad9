#include "gui/Bitmap.h"
#include "gui/Canvas.h"
#include "gui/Compositing.h"
#include "gui/Curve.h"
#include "gui/Gradient.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using gui::Bitmap;
using gui::Color;
using gui::DeviceBacking;
using gui::Pixel;
using namespace support;

TEST(PixelFormat, PremultipliedInvertedAlpha)
{
    const Pixel white = gui::premultiply(Color(255, 255, 255));
    EXPECT_EQ(white, gui::makePixel(255, 255, 255, 0));
    const Pixel halfRed = gui::premultiply(Color(255, 0, 0, 128));
    EXPECT_EQ(gui::pixelBlue(halfRed), 0);
    EXPECT_EQ(gui::pixelGreen(halfRed), 0);
    EXPECT_EQ(gui::pixelRed(halfRed), 128);
    EXPECT_EQ(gui::pixelInverseAlpha(halfRed), 127);
    EXPECT_EQ(gui::unpremultiply(halfRed), Color(255, 0, 0, 128));
    EXPECT_EQ(gui::unpremultiply(gui::kTransparentPixel), Color(0, 0, 0, 0));
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned f : { 0u, 1u, 127u, 128u, 254u, 255u })
            EXPECT_EQ(gui::scaleAlpha(a, f), (a * f + 127) / 255) << a << " " << f;
}

TEST(PixelFormat, SourceOverInStoredFormat)
{
    const Pixel black = gui::premultiply(Color(0, 0, 0));
    const Pixel src = gui::premultiply(Color(255, 255, 255, 128));
    const Pixel out = gui::sourceOver(black, src);
    EXPECT_EQ(gui::pixelAlpha(out), 255);
    EXPECT_EQ(gui::pixelRed(out), 128);
    // Over a transparent pixel the source is kept as it is.
    EXPECT_EQ(gui::sourceOver(gui::kTransparentPixel, src), src);
    // Alpha accumulates: two half layers give about three quarters.
    EXPECT_NEAR(gui::pixelAlpha(gui::sourceOver(src, src)), 192, 1);
}

// The span compositors (four or eight pixels at a time) give exactly what sourceOver gives pixel by
// pixel, for every length remainder and for sources of every alpha, including the two shortcuts.
TEST(PixelFormat, SpanCompositingEqualsPixelByPixel)
{
    std::mt19937 random(5);
    std::vector<gui::Pixel> sources, destinations;
    for (int i = 0; i < 4096; ++i) {
        const auto a = unsigned(random() % 256);
        const gui::Color c { std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(a) };
        sources.push_back(i % 7 == 0 ? gui::premultiply({ 0, 0, 0, 0 }) : gui::premultiply(c));
        destinations.push_back(gui::premultiply(gui::Color(
            std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()))));
    }
    for (int n : { 0, 1, 3, 4, 5, 8, 9, 17, 31, 4096 }) {
        std::vector<gui::Pixel> span = destinations, expected = destinations;
        gui::sourceOverSpan(span.data(), sources.data(), n);
        for (int i = 0; i < n; ++i)
            expected[std::size_t(i)] = gui::sourceOver(expected[std::size_t(i)], sources[std::size_t(i)]);
        EXPECT_EQ(span, expected) << n;
        for (std::size_t k = 0; k < 300; ++k) {
            const gui::Pixel src = sources[k];
            std::vector<gui::Pixel> constant = destinations, reference = destinations;
            gui::sourceOverConstant(constant.data(), n, src);
            for (int i = 0; i < n; ++i)
                reference[std::size_t(i)] = gui::sourceOver(reference[std::size_t(i)], src);
            ASSERT_EQ(constant, reference) << n << " " << std::hex << src;
        }
    }
}

// A row of layered fills equals each pixel's covering layers composited one by one, lowest bit first,
// on the row's background (looked up) and off it, for every length remainder, with inactive and
// transparent layers among them, and from row to row as colours change or stay.
TEST(PixelFormat, LayeredRowEqualsLayerByLayer)
{
    std::mt19937 random(11);
    std::vector<gui::Pixel> colours;
    for (int b = 0; b < 32; ++b) {
        const gui::Color c { std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()),
            std::uint8_t(b % 9 == 0 ? 0
                    : b % 7 == 0    ? 255
                                    : random() % 256) };
        colours.push_back(gui::premultiply(c));
    }
    const gui::Pixel background = gui::premultiply(Color(20, 27, 36));
    const gui::Pixel gridLine = gui::sourceOver(background, gui::premultiply(Color(255, 255, 255, 40)));
    gui::LayeredRows rows; // its table (and remembered pixels) kept from row to row, as a graph keeps it
    for (int n : { 0, 1, 3, 4, 7, 8, 9, 17, 31, 1700 })
        for (int trial = 0; trial < 40; ++trial) {
            // Runs of one coverage over one background, broken by odd pixels and coverage changes.
            std::vector<std::uint32_t> coverage(std::size_t(n) + 1);
            std::vector<gui::Pixel> row(std::size_t(n) + 1, background);
            std::uint32_t bits = std::uint32_t(random());
            for (std::size_t i = 0; i < std::size_t(n); ++i) {
                if (random() % 23 == 0)
                    bits = random() % 5 == 0 ? 0u : std::uint32_t(random()) & (trial % 2 == 0 ? 0xFFFu : ~0u);
                coverage[i] = bits;
                if (random() % 17 == 0) // half of them one colour, as a grid line's pixels are
                    row[i] = random() % 2 == 0 ? gridLine
                                               : gui::premultiply(Color(std::uint8_t(random()), std::uint8_t(random()),
                                                   std::uint8_t(random()), std::uint8_t(random())));
            }
            // All 32 layers (composited one by one), or 12 and fewer (through the table).
            const std::uint32_t active
                = trial % 3 == 0 ? ~0u : std::uint32_t(random()) & (trial % 3 == 1 ? 0xFFFu : 0x2A5u);
            if (trial % 5 == 4) // another row's colours
                colours[std::size_t(trial % 12)] ^= 0x00010101u;
            std::vector<gui::Pixel> expected = row;
            for (std::size_t i = 0; i < std::size_t(n); ++i)
                for (int b = 0; b < 32; ++b)
                    if ((coverage[i] & active) >> b & 1u)
                        expected[i] = gui::sourceOver(expected[i], colours[std::size_t(b)]);
            rows.composite(row.data(), coverage.data(), n, colours.data(), active);
            ASSERT_EQ(row, expected) << n << " " << trial;
        }
}

// Layers that fill to the edge, drawn as one layered graph, put down exactly the pixels of the same
// layers drawn one graph each, oldest first, at every scale and through a clip.
TEST(Bitmap, LayeredGraphEqualsOneGraphPerLayer)
{
    struct Wave : gui::ICurve
    {
        float phase = 0, depth = 0, level = 0;
        float evaluate(float x) const override { return level + depth * std::sin(x * 0.21f + phase); }
        bool sampledPerDevicePixel() const override { return false; }
    };
    for (float scale : { 1.0f, 2.0f }) {
        DeviceBacking backing(scale);
        std::vector<Wave> waves(14);
        std::vector<gui::GraphLayer> layers(waves.size());
        gui::Gradient fade;
        fade.addColor(Color(255, 255, 255, 255), 0.0f);
        fade.addColor(Color(255, 255, 255, 90), 0.6f);
        fade.addColor(Color(255, 255, 255, 0), 1.0f);
        for (std::size_t i = 0; i < waves.size(); ++i) {
            waves[i].phase = float(i) * 0.7f;
            waves[i].depth = 4.0f + float(i);
            waves[i].level = 10.0f + 3.0f * float(i);
            layers[i].curve = &waves[i];
            layers[i].fillColor
                = Color(std::uint8_t(40 * i), 200, std::uint8_t(255 - 10 * i), std::uint8_t(20 + 9 * i));
            layers[i].fillGradient = i % 2 == 0 ? &fade : nullptr;
            layers[i].fillToEdge = true;
        }
        layers[3].fillColor.alpha = 0; // no fill
        const gui::Rect frame { 0, 0, 90, 60 }, clip { 5, 8, 83, 55 };
        Bitmap together(&backing), apart(&backing);
        for (Bitmap* b : { &together, &apart }) {
            b->setLogicalSize(90, 60);
            b->clear();
            b->fillRect(frame, Color(20, 27, 36));
            b->fillRect({ 30, 0, 31, 60 }, Color(255, 255, 255, 40)); // a grid line under the fills
        }
        together.drawGraph({ layers.data(), int(layers.size()) }, clip, frame, { 0, 0 }, 230, false);
        for (const gui::GraphLayer& layer : layers)
            apart.drawGraph({ &layer, 1 }, clip, frame, { 0, 0 }, 230, false);
        for (int y = 0; y < together.pixelHeight(); ++y)
            for (int x = 0; x < together.pixelWidth(); ++x)
                ASSERT_EQ(together.at(x, y), apart.at(x, y)) << scale << " " << x << " " << y;
    }
}

TEST(Bitmap, ClearResizeAndLogicalSize)
{
    DeviceBacking backing(1.5f);
    Bitmap b(&backing);
    int changes = 0;
    b.changed.addHandler(NotifyEvent::function([&] { ++changes; }));
    b.setLogicalSize(10.2f, 4.0f);
    EXPECT_EQ(b.pixelWidth(), 15);
    EXPECT_EQ(b.pixelHeight(), 6);
    EXPECT_FLOAT_EQ(b.logicalWidth(), 10.2f);
    EXPECT_EQ(changes, 1);
    b.clear();
    EXPECT_TRUE(b.hasTransparency);
    for (int y = 0; y < b.pixelHeight(); ++y)
        for (int x = 0; x < b.pixelWidth(); ++x)
            ASSERT_EQ(b.at(x, y), 0xFF000000u);
    // A new backing scale resizes a plain bitmap to its logical size.
    backing.setBackingScale(2.0f);
    EXPECT_EQ(b.pixelWidth(), 21);
    EXPECT_EQ(b.pixelHeight(), 8);
    b.resize(0, 5);
    EXPECT_EQ(b.pixels(), nullptr);
    b.fillRect({ 0, 0, 10, 10 }, Color(1, 2, 3)); // nothing to draw into, and no crash
}

TEST(Bitmap, SoftwareOperations)
{
    Bitmap b(nullptr, 8, 8);
    b.clear();
    b.fillRect({ 1, 1, 3, 3 }, Color(255, 0, 0));
    EXPECT_EQ(b.getPixel({ 1, 1 }), Color(255, 0, 0));
    EXPECT_EQ(b.getPixel({ 0, 0 }), Color(0, 0, 0, 0));
    b.setPixel({ 1, 1 }, Color(0, 0, 255, 128)); // composited, not replaced
    const Color mixed = b.getPixel({ 1, 1 });
    EXPECT_EQ(mixed.alpha, 255);
    EXPECT_NEAR(mixed.red, 127, 1);
    EXPECT_NEAR(mixed.blue, 128, 1);
    EXPECT_EQ(b.getPixel({ -1, 3 }), Color());
    EXPECT_EQ(b.getPixel({ 8, 3 }), Color());

    // drawBitmap: plain copy, source-over with transparency, scaled by the call alpha.
    Bitmap src(nullptr, 2, 2);
    src.fillRect({ 0, 0, 2, 2 }, Color(0, 255, 0));
    src.updateTransparency();
    EXPECT_FALSE(src.hasTransparency);
    b.drawBitmap(src, { 4, 4, 6, 6 }, { 0, 0 }, 255);
    EXPECT_EQ(b.getPixel({ 5, 5 }), Color(0, 255, 0));
    b.drawBitmap(src, { 6, 6, 8, 8 }, { 0, 0 }, 128);
    EXPECT_EQ(b.getPixel({ 6, 6 }), Color(0, 255, 0, 128));
    // The source region is limited to the source bitmap.
    b.drawBitmap(src, { 0, 5, 4, 7 }, { 1, 0 }, 255);
    EXPECT_EQ(b.getPixel({ 0, 5 }), Color(0, 255, 0));
    EXPECT_EQ(b.getPixel({ 1, 5 }), Color(0, 0, 0, 0));
}

TEST(Bitmap, MaskedBitmapShowsOnlyWhereTheMaskIsOpaque)
{
    Bitmap b(nullptr, 4, 1), src(nullptr, 4, 1), mask(nullptr, 4, 1);
    b.clear();
    src.fillRect({ 0, 0, 4, 1 }, Color(255, 255, 255));
    mask.clear();
    mask.fillRect({ 0, 0, 1, 1 }, Color(0, 0, 0, 255));
    mask.fillRect({ 1, 0, 2, 1 }, Color(0, 0, 0, 128));
    b.drawMaskedBitmap(src, { 0, 0, 4, 1 }, { 0, 0 }, mask, { 0, 0 }, 255);
    EXPECT_EQ(b.getPixel({ 0, 0 }), Color(255, 255, 255, 255));
    EXPECT_EQ(b.getPixel({ 1, 0 }), Color(255, 255, 255, 128));
    EXPECT_EQ(b.getPixel({ 2, 0 }).alpha, 0);
}

TEST(Bitmap, FourDirtyRectanglesLeaveThree)
{
    Bitmap b(nullptr, 100, 100);
    b.enableChangeTracking();
    b.clearDirty();
    b.markDirty({ 0, 0, 2, 2 });
    b.markDirty({ 50, 0, 52, 2 });
    b.markDirty({ 0, 50, 2, 52 });
    int count = 0;
    b.dirtyRects(count);
    EXPECT_EQ(count, 3);
    b.markDirty({ 48, 4, 50, 6 }); // cheapest partner: the one at (50, 0)
    const gui::IntRect* r = b.dirtyRects(count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(r[1], gui::IntRect(48, 0, 52, 6));
    EXPECT_EQ(b.uploadMode(), gui::IBitmap::UploadDirty);
    // An overlapping rectangle merges even with room left.
    Bitmap c(nullptr, 100, 100);
    c.enableChangeTracking();
    c.clearDirty();
    c.markDirty({ 0, 0, 10, 10 });
    c.markDirty({ 5, 5, 10, 10 });
    c.dirtyRects(count);
    EXPECT_EQ(count, 1);
    // Without tracking any change means a full upload.
    Bitmap d(nullptr, 10, 10);
    d.clearDirty();
    d.fillRect({ 0, 0, 1, 1 }, Color(1, 1, 1));
    EXPECT_EQ(d.uploadMode(), gui::IBitmap::UploadAll);
}

namespace {

// Pixels placed inside a larger buffer whose margins must stay untouched.
class GuardedBitmap : public Bitmap
{
public:
    static constexpr std::size_t kGuard = 4096;
    static constexpr Pixel kPattern = 0x5A5A5A5Au;

    explicit GuardedBitmap(DeviceBacking* backing)
        : Bitmap(backing)
    {
    }
    ~GuardedBitmap() override { releasePixels(); }

    bool guardsIntact() const
    {
        for (std::size_t i = 0; i < kGuard; ++i)
            if (buffer_[i] != kPattern || buffer_[buffer_.size() - 1 - i] != kPattern)
                return false;
        return true;
    }

protected:
    Pixel* allocatePixels(int width, int height, int& stride) override
    {
        stride = width;
        buffer_.assign(std::size_t(width) * std::size_t(height) + 2 * kGuard, kPattern);
        return buffer_.data() + kGuard;
    }
    void freePixels(Pixel*) override { buffer_.clear(); }

private:
    std::vector<Pixel> buffer_;
};

class ZigZag : public gui::ICurve
{
public:
    float evaluate(float x) const override { return (int(x) % 7) * 40.0f - 100.0f; }
    bool sampledPerDevicePixel() const override { return false; }
};

} // namespace

TEST(Bitmap, DrawingOutsideIsClippedNeverWritten)
{
    for (float scale : { 1.0f, 1.5f, 2.0f }) {
        DeviceBacking backing(scale);
        GuardedBitmap b(&backing);
        b.setLogicalSize(31, 17);
        b.clear();
        Bitmap src(&backing);
        src.setLogicalSize(12, 9);
        src.clear();
        src.fillRect({ 0, 0, 12, 9 }, Color(200, 100, 50, 200));
        gui::Gradient g;
        g.addColor(Color(0, 0, 0), 0);
        g.addColor(Color(255, 255, 255, 100), 1);
        ZigZag curve;
        gui::GraphLayer layer { &curve, Color(255, 255, 255), Color(0, 0, 255, 100), 3.0f, 0.0f, &g };
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> coord(-60.0f, 90.0f);
        for (int i = 0; i < 400; ++i) {
            const gui::Rect r { coord(rng), coord(rng), coord(rng), coord(rng) };
            const gui::Point p { coord(rng), coord(rng) }, q { coord(rng), coord(rng) };
            b.fillRect(r, Color(255, 0, 0, std::uint8_t(i)));
            b.drawBitmap(src, r, p, 255);
            b.drawBitmap(src, r, p, 77);
            b.drawMaskedBitmap(src, r, p, src, q, 200);
            b.fillGradient(g, r, gui::Direction(i % 4), 0, 1, 255);
            b.drawLine({ -1000, -1000, 1000, 1000 }, p, q, Color(0, 255, 0), float(i % 9));
            b.drawBand(i % 2, curve, r, { r.left, r.top, r.right + 40, r.bottom + 10 }, p, Color(1, 2, 3),
                Color(4, 5, 6), 0.3f);
            b.drawGraph({ &layer, 1 }, r, { r.left - 20, r.top, r.right, r.bottom }, p, 255, i % 3 == 0);
            b.setPixel(p, Color(9, 9, 9));
            (void)b.getPixel(q);
            gui::Canvas c(&b);
            c.setClip({ -500, -500, 500, 500 });
            c.setTranslation(p);
            c.drawSliced(src, { 0, 0, 12, 9 }, r, 255, 2.0f);
        }
        EXPECT_TRUE(b.guardsIntact()) << scale;
    }
}

TEST(Bitmap, ArtFitsTheBackingScale)
{
    // 4 x 2 art at scale 2: two white, two black columns, then a red / transparent row.
    std::vector<Pixel> art = {
        gui::premultiply(Color(255, 255, 255)),
        gui::premultiply(Color(255, 255, 255)),
        gui::premultiply(Color(0, 0, 0)),
        gui::premultiply(Color(0, 0, 0)),
        gui::premultiply(Color(255, 255, 255)),
        gui::premultiply(Color(255, 255, 255)),
        gui::premultiply(Color(0, 0, 0)),
        gui::premultiply(Color(0, 0, 0)),
    };
    DeviceBacking backing(1.0f);
    Bitmap b(&backing);
    b.setArt(art, 4, 2, 2, false);
    EXPECT_EQ(b.pixelWidth(), 2);
    EXPECT_EQ(b.pixelHeight(), 1);
    EXPECT_FLOAT_EQ(b.logicalWidth(), 2.0f);
    EXPECT_EQ(b.getPixel({ 0, 0 }), Color(255, 255, 255));
    EXPECT_EQ(b.getPixel({ 1, 0 }), Color(0, 0, 0));
    // Halving in linear light: black and white average to about 186, not 128.
    b.setArt({ gui::premultiply(Color(255, 255, 255)), gui::premultiply(Color(0, 0, 0)),
                 gui::premultiply(Color(0, 0, 0)), gui::premultiply(Color(255, 255, 255)) },
        2, 2, 2, false);
    EXPECT_NEAR(b.getPixel({ 0, 0 }).red, 186, 2);

    backing.setBackingScale(2.0f);
    EXPECT_EQ(b.pixelWidth(), 2);
    EXPECT_EQ(b.at(0, 0), gui::premultiply(Color(255, 255, 255)));
    EXPECT_EQ(b.at(1, 0), gui::premultiply(Color(0, 0, 0)));

    // 2x art at 1.5 is a 3:4 reduction (polyphase).
    b.setArt(art, 4, 2, 2, false);
    backing.setBackingScale(1.5f);
    EXPECT_EQ(b.pixelWidth(), 3);
    EXPECT_EQ(b.pixelHeight(), 2);
    EXPECT_FLOAT_EQ(b.logicalWidth(), 2.0f);

    // 1x art at 1.5: every two source pixels give three, the middle one their linear-light mix.
    const Pixel w = gui::premultiply(Color(255, 255, 255)), k = gui::premultiply(Color(0, 0, 0));
    b.setArt({ w, k, w, k, w, k, w, k }, 4, 2, 1, false);
    EXPECT_EQ(b.pixelWidth(), 6);
    EXPECT_EQ(b.pixelHeight(), 3);
    EXPECT_EQ(b.at(0, 0), w);
    EXPECT_NEAR(gui::pixelRed(b.at(1, 0)), 186, 2);
    EXPECT_EQ(b.at(2, 0), k);
    EXPECT_EQ(b.at(3, 2), w);

    // Polyphase ratios and nearest neighbour keep the size rule trunc(size x r + 0.7).
    for (float s : { 1.25f, 1.75f, 2.25f, 2.5f, 3.0f }) {
        backing.setBackingScale(s);
        EXPECT_EQ(b.pixelWidth(), int(4 * s + 0.7f)) << s;
        EXPECT_EQ(gui::pixelAlpha(b.at(0, 0)), 255) << s;
    }
}
