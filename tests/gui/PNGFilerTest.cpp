// The PNG decoder against a corpus of valid and broken files (tests/gui/png, made by make_corpus.py).
// The program records the largest single allocation (AllocationTrap.h), so that it can show that a
// file claiming a huge size is refused before anything large is allocated.

#include "gui/PNGFiler.h"
#include "AllocationTrap.h"
#include "gui/Bitmap.h"
#include "gui/BitmapFiler.h"
#include "gui/EBitmap.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// VERRO_GUI_TEST_DIR is a macro the build must define; the corpus lives in its png folder.
std::string corpusPath(const std::string& name)
{
    return std::string(VERRO_GUI_TEST_DIR) + "/png/" + name;
}

// A file that cannot be opened gives an empty string. The corpus test asserts the content is not
// empty, so a missing file fails instead of passing as an expected error.
std::string readFile(const std::string& name)
{
    std::ifstream f(corpusPath(name), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// "" when the file loads, otherwise the message of the thrown EBitmap.
std::string loadMessage(const std::string& name, gui::Bitmap& bitmap)
{
    std::istringstream stream(readFile(name));
    try {
        bitmap.loadArt(stream, 1);
        return "";
    } catch (const gui::EBitmap& e) {
        return e.what();
    }
}

} // namespace

// The message expected from loading each file through the bitmap loader. no_iend and bad_crc_idat
// load fine: decoding needs no IEND chunk and checks no chunk checksums. A bad or truncated
// signature is reported as an unknown format, not as an invalid PNG.
TEST(PNGFiler, CorpusGivesTheDecoderMessages)
{
    struct Case
    {
        const char* file;
        const char* message;
    } cases[] = {
        { "valid_white_rgb.png", "" },
        { "valid_half_red_rgba.png", "" },
        { "valid_grey128_rgb.png", "" },
        { "valid_gamma_22.png", "" },
        { "valid_all_filters.png", "" },
        { "valid_split_idat_text.png", "" },
        { "no_iend.png", "" },
        { "bad_crc_idat.png", "" }, // chunk checksums are not verified
        { "truncated_in_idat.png", "Invalid PNG image" },
        { "truncated_in_header.png", "Invalid PNG image" },
        { "truncated_signature.png", "Unknown file format" },
        { "bad_signature.png", "Unknown file format" },
        { "not_a_png.txt.png", "Unknown file format" },
        { "first_chunk_not_ihdr.png", "Invalid PNG image" },
        { "palette.png", "Unsupported PNG format" },
        { "depth16.png", "Unsupported PNG format" },
        { "interlaced.png", "Unsupported PNG format" },
        { "zero_width.png", "Unsupported PNG format" },
        { "huge_dimensions.png", "Unsupported PNG format" },
        { "short_data_for_size.png", "Invalid PNG image" },
        { "chunk_between_idat.png", "Invalid PNG image" },
        { "zlib_garbage.png", "Invalid PNG image" },
        { "bad_filter_type.png", "Invalid PNG image" },
        { "too_few_rows.png", "Invalid PNG image" },
        { "no_idat.png", "Invalid PNG image" },
        { "chunk_length_overflow.png", "Invalid PNG image" },
    };
    // Each case loads into a fresh bitmap, so no result is left over from the previous file.
    for (const auto& c : cases) {
        ASSERT_FALSE(readFile(c.file).empty()) << c.file;
        gui::Bitmap bitmap;
        EXPECT_EQ(loadMessage(c.file, bitmap), c.message) << c.file;
    }
}

// Decoding directly with the filer gives its own message, "Invalid PNG signature". The loader
// reports the same file as "Unknown file format".
TEST(PNGFiler, SignatureMessageFromTheFilerItself)
{
    const std::string data = readFile("bad_signature.png");
    gui::PNGFiler filer;
    try {
        filer.decode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        FAIL();
    } catch (const gui::EBitmap& e) {
        EXPECT_STREQ(e.what(), "Invalid PNG signature");
    }
}

TEST(PNGFiler, PixelValues)
{
    gui::Bitmap b;
    ASSERT_EQ(loadMessage("valid_white_rgb.png", b), "");
    ASSERT_EQ(b.pixelWidth(), 1);
    EXPECT_EQ(b.at(0, 0), gui::makePixel(255, 255, 255, 0));
    // An RGB image has no alpha channel, so the bitmap is marked as having no transparency.
    EXPECT_FALSE(b.hasTransparency);

    ASSERT_EQ(loadMessage("valid_half_red_rgba.png", b), "");
    EXPECT_EQ(b.at(0, 0), gui::makePixel(0, 0, 128, 127));
    EXPECT_TRUE(b.hasTransparency);

    // Without gAMA the exponent is 1 / 0.99: mid-grey 128 becomes 127.
    ASSERT_EQ(loadMessage("valid_grey128_rgb.png", b), "");
    EXPECT_EQ(gui::pixelRed(b.at(0, 0)), 127);
    // Black stays 0 under any gamma exponent.
    EXPECT_EQ(gui::pixelRed(b.at(1, 0)), 0);
    // With gAMA 45455 (1 / 2.2) the exponent is about 1: 128 stays 127 or 128.
    ASSERT_EQ(loadMessage("valid_gamma_22.png", b), "");
    EXPECT_NEAR(gui::pixelRed(b.at(0, 0)), 128, 1);
}

// The seven-by-ten image decodes to the same pixels whether it uses all five row filters or IDAT
// data split across chunks with text chunks in between.
TEST(PNGFiler, AllFilterTypesAndSplitDataDecodeAlike)
{
    gui::Bitmap a, b;
    ASSERT_EQ(loadMessage("valid_all_filters.png", a), "");
    ASSERT_EQ(loadMessage("valid_split_idat_text.png", b), "");
    ASSERT_EQ(a.pixelWidth(), 7);
    ASSERT_EQ(a.pixelHeight(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 7; ++x) {
            ASSERT_EQ(a.at(x, y), b.at(x, y));
            // The corpus image: every channel (x * 16 + y * 8) & 255 before gamma, alpha 255.
            const int v = (x * 16 + y * 8) & 255;
            // A tolerance of 2 allows for rounding in the gamma step.
            EXPECT_NEAR(gui::pixelRed(a.at(x, y)), v, 2) << x << "," << y;
            EXPECT_EQ(gui::pixelAlpha(a.at(x, y)), 255);
        }
}

// Both files must throw, and the largest single allocation made while decoding must stay under 1
// << 16 = 65536 bytes. The claimed size has to be checked against the limits and the available
// data before any pixel buffer is made.
TEST(PNGFiler, HugeClaimsAreRefusedBeforeAnyLargeAllocation)
{
    for (const char* file : { "huge_dimensions.png", "short_data_for_size.png" }) {
        const std::string data = readFile(file);
        allocation_trap::resetLargest();
        gui::PNGFiler filer;
        EXPECT_THROW(filer.decode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), gui::EBitmap);
        EXPECT_LT(allocation_trap::largest(), std::size_t(1) << 16) << file;
    }
}

// Every prefix of a valid file, including the empty one (n = 0), must either throw EBitmap or give
// an image whose pixel count is exactly width * height. Any other exception or a crash fails the
// test.
TEST(PNGFiler, EveryTruncationFailsCleanly)
{
    const std::string good = readFile("valid_split_idat_text.png");
    for (std::size_t n = 0; n < good.size(); ++n) {
        gui::PNGFiler filer;
        try {
            const gui::DecodedImage image = filer.decode(reinterpret_cast<const std::uint8_t*>(good.data()), n);
            EXPECT_EQ(image.pixels.size(), std::size_t(image.width) * std::size_t(image.height));
        } catch (const gui::EBitmap&) {
        }
    }
}

TEST(PNGFiler, OpaqueClearAndTranslucentPixelsAreStoredPremultiplied)
{
    // One RGBA row built here; channel values 0 and 255 are the same under any gamma.
    const std::uint8_t rgba[][4] = { { 255, 0, 0, 255 }, { 255, 255, 255, 0 }, { 255, 255, 255, 128 }, { 0, 255, 0, 1 },
        { 0, 0, 255, 254 }, { 255, 255, 0, 255 } };
    const std::size_t width = std::size(rgba);
    // Each row starts with one filter byte, so raw holds 1 + 6 * 4 = 25 bytes.
    std::vector<std::uint8_t> raw(1 + sizeof(rgba), 0); // filter byte: none
    std::memcpy(raw.data() + 1, rgba, sizeof(rgba));
    // compressBound gives the worst-case size. compress then writes the real size back into
    // packedSize, and the resize trims packed to it.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())), Z_OK);
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // Each chunk is a big-endian four-byte length, the four-letter type, the data, and four zero
    // bytes where the CRC goes.
    auto chunk = [&png](const char* type, const std::vector<std::uint8_t>& data) {
        const std::uint32_t n = std::uint32_t(data.size());
        const char length[4] = { char(n >> 24), char(n >> 16), char(n >> 8), char(n) };
        png.append(length, 4);
        png.append(type, 4);
        png.append(data.begin(), data.end());
        png.append(4, '\0'); // chunk checksums are not verified
    };
    // IHDR holds width 6 (it fits in the low byte), height 1, bit depth 8, colour type 6 (RGBA),
    // and compression, filter and interlace all 0.
    chunk("IHDR", { 0, 0, 0, std::uint8_t(width), 0, 0, 0, 1, 8, 6, 0, 0, 0 });
    chunk("IDAT", packed);
    chunk("IEND", {});

    gui::PNGFiler filer;
    const gui::DecodedImage image = filer.decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    ASSERT_EQ(image.pixels.size(), width);
    // Five of the six pixels have alpha below 255, so the image is marked as having transparency.
    EXPECT_TRUE(image.hasTransparency);
    for (std::size_t x = 0; x < width; ++x)
        EXPECT_EQ(image.pixels[x], gui::premultiply(gui::Color(rgba[x][0], rgba[x][1], rgba[x][2], rgba[x][3]))) << x;
    // White with alpha 0 premultiplies to the transparent pixel, so the colour channels of a clear
    // pixel are not kept.
    EXPECT_EQ(image.pixels[1], gui::kTransparentPixel);
}
