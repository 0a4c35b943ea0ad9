/*
 * Converts drawn bitmaps to straight 8-bit RGBA images, writes them as minimal PNG files with
 * zlib, reads such files back, and measures how two images differ. writePng and readPng share one
 * chunk layout, built with put32 and putChunk and read with be32: a big-endian length, a four-byte
 * type, the data and a CRC. readPng accepts only 8-bit RGBA with IHDR first; it joins every IDAT
 * chunk, inflates them and undoes each row's filter. compare needs equal sizes and ignores colour
 * where both pixels are clear, while goldenDir and updating tell the tests where the files live
 * and whether to rewrite them.
 */
#include "GoldenImage.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace golden {

namespace {

// Appends v most significant byte first, the order PNG uses for every length, size and CRC.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(std::uint8_t(v >> s));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    put32(out, std::uint32_t(data.size()));
    // The CRC covers the type and data but not the length, so the span starts only after the
    // length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

std::uint32_t be32(const std::uint8_t* p)
{
    // Reads four bytes as a big-endian unsigned value, the inverse of put32.
    return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

} // namespace

Image fromBitmap(const gui::Bitmap& bitmap)
{
    Image image;
    image.width = bitmap.pixelWidth();
    image.height = bitmap.pixelHeight();
    image.rgba.reserve(std::size_t(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Each pixel is unpremultiplied so that rgba holds straight colour; rows run top to
            // bottom at four bytes per pixel.
            const gui::Color c = gui::unpremultiply(bitmap.at(x, y));
            image.rgba.insert(image.rgba.end(), { c.red, c.green, c.blue, c.alpha });
        }
    return image;
}

bool writePng(const std::string& path, const Image& image)
{
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < image.height; ++y) {
        // Every scanline starts with filter type 0 (none), so a row 3 pixels wide takes 1 + 12
        // bytes.
        raw.push_back(0);
        const auto* row = image.rgba.data() + std::size_t(y) * image.width * 4;
        raw.insert(raw.end(), row, row + std::size_t(image.width) * 4);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    // Level 9 is zlib's strongest compression; packedSize comes back as the real compressed
    // length, which trims the buffer.
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);
    // The standard eight-byte PNG signature, followed by exactly three chunks.
    std::vector<std::uint8_t> out = { 137, 80, 78, 71, 13, 10, 26, 10 };
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(image.width));
    put32(header, std::uint32_t(image.height));
    // Bit depth 8 and colour type 6 (RGBA), then compression, filter and interlace methods all 0.
    header.insert(header.end(), { 8, 6, 0, 0, 0 });
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // False when the file could not be opened or fully written.
    return bool(f);
}

bool readPng(const std::string& path, Image& image)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // 33 bytes is the smallest file that holds the signature and a whole IHDR chunk (8 + 4 + 4 +
    // 13 + 4). IHDR's type sits at offset 12, width at 16, height at 20, and bit depth and colour
    // type at 24 and 25.
    if (data.size() < 33 || std::memcmp(data.data() + 12, "IHDR", 4) != 0)
        return false;
    image.width = int(be32(data.data() + 16));
    image.height = int(be32(data.data() + 20));
    if (data[24] != 8 || data[25] != 6 || image.width <= 0 || image.height <= 0 || image.width > 20000
        || image.height > 20000)
        return false;
    std::vector<std::uint8_t> packed;
    // Walks the chunks from just after the signature, each taking 12 bytes plus its data. A length
    // that runs past the end rejects the file. The data of every IDAT chunk is joined because one
    // zlib stream may span several chunks.
    for (std::size_t pos = 8; pos + 12 <= data.size();) {
        const std::uint32_t len = be32(data.data() + pos);
        if (len > data.size() - pos - 12)
            return false;
        if (std::memcmp(data.data() + pos + 4, "IDAT", 4) == 0)
            packed.insert(packed.end(), data.begin() + long(pos) + 8, data.begin() + long(pos) + 8 + len);
        pos += 12 + len;
    }
    const std::size_t stride = std::size_t(image.width) * 4;
    // Each inflated row is one filter byte plus width × 4 bytes, and any inflated size other than
    // exactly this is rejected.
    std::vector<std::uint8_t> raw((stride + 1) * std::size_t(image.height));
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size())
        return false;
    image.rgba.assign(stride * std::size_t(image.height), 0);
    std::vector<std::uint8_t> prev(stride, 0);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t type = raw[std::size_t(y) * (stride + 1)];
        std::uint8_t* row = raw.data() + std::size_t(y) * (stride + 1) + 1;
        for (std::size_t i = 0; i < stride; ++i) {
            // a is the same channel one pixel to the left, b the byte above and c the byte
            // above-left. Outside the image they count as 0, since prev starts as zeros for the
            // first row.
            const int a = i >= 4 ? row[i - 4] : 0, b = prev[i], c = i >= 4 ? prev[i - 4] : 0;
            int p = 0;
            // Filter types 1 to 4 are Sub, Up, Average and Paeth; type 0 and any other value add
            // nothing.
            if (type == 1)
                p = a;
            else if (type == 2)
                p = b;
            else if (type == 3)
                p = (a + b) / 2;
            else if (type == 4) {
                // Paeth picks whichever of a, b and c is nearest a + b − c, preferring a and then
                // b on ties. For a 10, b 20, c 15: e is 15, the distances are 5, 5 and 0, so c is
                // chosen.
                const int e = a + b - c, pa = std::abs(e - a), pb = std::abs(e - b), pc = std::abs(e - c);
                p = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            }
            // The uint8_t cast wraps modulo 256, as PNG filtering requires.
            row[i] = std::uint8_t(row[i] + p);
        }
        std::memcpy(image.rgba.data() + std::size_t(y) * stride, row, stride);
        // The decoded row becomes the prior row for the next line's Up, Average and Paeth filters.
        std::memcpy(prev.data(), row, stride);
    }
    return true;
}

Difference compare(const Image& a, const Image& b, int tolerance)
{
    Difference d;
    // When the sizes differ the comparison stops here, with every other field left at zero.
    if (a.width != b.width || a.height != b.height) {
        d.sizeDiffers = true;
        return d;
    }
    double sum = 0;
    const std::size_t n = std::size_t(a.width) * a.height;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &a.rgba[i * 4];
        const std::uint8_t* q = &b.rgba[i * 4];
        // When both pixels are fully clear only alpha is compared, and the pixel adds nothing to
        // the sum, though it still counts in the mean's divisor.
        const bool bothClear = p[3] == 0 && q[3] == 0;
        int worst = 0;
        for (int k = bothClear ? 3 : 0; k < 4; ++k)
            worst = std::max(worst, std::abs(int(p[k]) - int(q[k])));
        for (int k = 0; k < 4; ++k)
            sum += bothClear ? 0 : std::abs(int(p[k]) - int(q[k]));
        d.maxChannel = std::max(d.maxChannel, worst);
        // For example, (10,20,30,255) against (12,20,27,255) gives worst 3 and adds 5 to the sum;
        // with tolerance 2 this pixel counts as over.
        if (worst > tolerance)
            ++d.pixelsOver;
    }
    d.meanChannel = n == 0 ? 0 : sum / double(n * 4);
    return d;
}

std::string goldenDir()
{
    return std::string(VERRO_GUI_TEST_DIR) + "/golden";
}

bool updating()
{
    const char* v = std::getenv("VERRO_UPDATE_GOLDEN");
    // Unset, empty or starting with '0' means compare; any other value, such as 1 or yes, means
    // rewrite.
    return v != nullptr && *v != '\0' && *v != '0';
}

} // namespace golden
