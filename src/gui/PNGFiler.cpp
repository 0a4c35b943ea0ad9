/*
 * Decodes PNG data held in memory. readHeader checks the signature and IHDR and enforces the size
 * limits. decode then gathers the IDAT data, builds a gamma table, inflates row by row, reverses
 * each row's filter and converts it to stored pixels. The stream overload first reads all input
 * into a buffer, up to kMaxInputBytes. decodeAny probes each registered factory on a stream and
 * rewinds it after each probe.
 */
#include "gui/PNGFiler.h"

#include "gui/EBitmap.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace gui {

namespace {

// The eight bytes that readHeader and the factory's probe compare against the start of the data.
constexpr std::uint8_t kSignature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };
// Deflate cannot expand data by more than about 1032:1; image data smaller than the claimed rows
// divided by this cannot be complete.
constexpr std::int64_t kMaxDeflateRatio = 1032;

// Atomic, so a factor set on one thread is read without a race by decodes on others.
std::atomic<double> gDisplayGamma { 1.0 };

const char* const kInvalid = "Invalid PNG image";
const char* const kUnsupported = "Unsupported PNG format";

std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct Chunk
{
    std::uint32_t length = 0;
    char type[5] = {};
    const std::uint8_t* data = nullptr;
};

// Reads the chunk at `pos`; false when it does not fit in the data.
bool readChunk(const std::uint8_t* data, std::size_t size, std::size_t pos, Chunk& chunk, std::size_t& next)
{
    // Testing pos > size first keeps size - pos from wrapping. The 12 bytes are length, type and
    // CRC, and next steps past the CRC as well.
    if (pos > size || size - pos < 12)
        return false;
    chunk.length = be32(data + pos);
    std::memcpy(chunk.type, data + pos + 4, 4);
    // Compared against the remaining room instead of computing pos + 12 + length, so a huge length
    // cannot overflow.
    if (chunk.length > size - pos - 12)
        return false;
    chunk.data = data + pos + 8;
    next = pos + 12 + chunk.length;
    return true;
}

bool isType(const Chunk& c, const char* t)
{
    return std::memcmp(c.type, t, 4) == 0;
}

std::uint8_t paeth(int a, int b, int c)
{
    // Picks the neighbour closest to left + up - upLeft, preferring left, then up, on ties. For
    // a=10, b=20, c=15: p=15, distances 5, 5, 0, so it returns 15.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return std::uint8_t(a);
    if (pb <= pc)
        return std::uint8_t(b);
    return std::uint8_t(c);
}

// Reverses the row filter in place; `prev` is the previous unfiltered row (zeros for the first).
bool unfilter(int type, std::uint8_t* row, const std::uint8_t* prev, std::size_t n, int bpp)
{
    switch (type) {
    case 0:
        return true;
    case 1:
        // The first bpp bytes have no left neighbour and stay as they are.
        for (std::size_t i = std::size_t(bpp); i < n; ++i)
            row[i] = std::uint8_t(row[i] + row[i - std::size_t(bpp)]);
        return true;
    case 2:
        for (std::size_t i = 0; i < n; ++i)
            row[i] = std::uint8_t(row[i] + prev[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < n; ++i) {
            const int left = i >= std::size_t(bpp) ? row[i - std::size_t(bpp)] : 0;
            // The sum is taken in int, so left 200 and up 100 add 150 instead of wrapping before
            // the halving.
            row[i] = std::uint8_t(row[i] + ((left + prev[i]) >> 1));
        }
        return true;
    case 4:
        for (std::size_t i = 0; i < n; ++i) {
            const int left = i >= std::size_t(bpp) ? row[i - std::size_t(bpp)] : 0;
            const int upLeft = i >= std::size_t(bpp) ? prev[i - std::size_t(bpp)] : 0;
            row[i] = std::uint8_t(row[i] + paeth(left, prev[i], upLeft));
        }
        return true;
    default:
        // Filter types above 4 make decode throw kInvalid.
        return false;
    }
}

// Straight RGBA bytes to stored pixels through the gamma table; returns whether any pixel is not opaque.
// The same as premultiply() of every colour: opaque and transparent pixels take a shorter way there.
bool convertRgba(const std::uint8_t* s, Pixel* out, std::uint32_t width, const std::uint8_t* gamma)
{
    bool transparent = false;
    for (std::uint32_t x = 0; x < width; ++x, s += 4) {
        const std::uint8_t a = s[3];
        // Opaque pixels skip premultiplying.
        if (a == 255) {
            out[x] = makePixel(gamma[s[2]], gamma[s[1]], gamma[s[0]], 0);
            continue;
        }
        transparent = true;
        // Fully transparent pixels all become the same kTransparentPixel value.
        out[x] = a == 0 ? kTransparentPixel : premultiply(Color(gamma[s[0]], gamma[s[1]], gamma[s[2]], a));
    }
    return transparent;
}

void convertRgb(const std::uint8_t* s, Pixel* out, std::uint32_t width, const std::uint8_t* gamma)
{
    for (std::uint32_t x = 0; x < width; ++x, s += 3)
        out[x] = makePixel(gamma[s[2]], gamma[s[1]], gamma[s[0]], 0);
}

class Inflater
{
public:
    Inflater()
    {
        // Zeroing first leaves zalloc, zfree and opaque null, which tells inflateInit to use
        // zlib's default allocator.
        std::memset(&z_, 0, sizeof(z_));
        ok_ = inflateInit(&z_) == Z_OK;
    }
    ~Inflater()
    {
        if (ok_)
            inflateEnd(&z_);
    }
    bool ok() const { return ok_; }
    void setInput(const std::uint8_t* data, std::size_t size)
    {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = uInt(size);
    }
    // Inflates exactly n bytes into out.
    bool readRow(std::uint8_t* out, std::size_t n)
    {
        z_.next_out = out;
        z_.avail_out = uInt(n);
        // Loops because one inflate call may fill only part of the row. Once the stream has ended,
        // no more bytes can come, so a short image fails.
        while (z_.avail_out > 0) {
            if (ended_)
                return false;
            const int r = inflate(&z_, Z_SYNC_FLUSH);
            if (r == Z_STREAM_END)
                ended_ = true;
            else if (r != Z_OK)
                return false;
        }
        return true;
    }

private:
    z_stream z_;
    bool ok_ = false;
    bool ended_ = false;
};

} // namespace

void PNGFiler::setDisplayGammaFactor(double factor)
{
    gDisplayGamma = factor;
}
double PNGFiler::displayGammaFactor()
{
    return gDisplayGamma;
}

DecodedImage PNGFiler::decode(std::istream& stream)
{
    std::vector<std::uint8_t> data;
    char buffer[1024];
    while (stream) {
        stream.read(buffer, sizeof(buffer));
        const auto got = std::size_t(stream.gcount());
        if (got == 0)
            break;
        // The limit is checked before appending, so the buffer never grows past kMaxInputBytes.
        if (data.size() + got > kMaxInputBytes)
            throw EBitmap(kInvalid);
        data.insert(data.end(), buffer, buffer + got);
    }
    return decode(data.data(), data.size());
}

PNGFiler::Header PNGFiler::readHeader(const std::uint8_t* data, std::size_t size)
{
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0)
        throw EBitmap("Invalid PNG signature");
    Chunk chunk;
    std::size_t next = 0;
    if (!readChunk(data, size, 8, chunk, next) || !isType(chunk, "IHDR") || chunk.length < 13)
        throw EBitmap(kInvalid);
    const std::uint32_t width = be32(chunk.data);
    const std::uint32_t height = be32(chunk.data + 4);
    const int depth = chunk.data[8], colourType = chunk.data[9];
    const int compression = chunk.data[10], filter = chunk.data[11], interlace = chunk.data[12];
    // Only colour types 2 (RGB) and 6 (RGBA) at 8 bits, with the standard compression and filter
    // method and no interlace, are accepted.
    if (width < 1 || height < 1 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || depth != 8
        || (colourType != 2 && colourType != 6) || compression != 0 || filter != 0 || interlace != 0)
        throw EBitmap(kUnsupported);
    // Each side can pass and the product still fail: 8000 × 8000 is 64,000,000 pixels, more than
    // the 33,554,432 allowed.
    if (std::int64_t(width) > kMaxSide || std::int64_t(height) > kMaxSide
        || std::int64_t(width) * std::int64_t(height) > kMaxPixels)
        throw EBitmap(kUnsupported);
    return { int(width), int(height), colourType == 6 };
}

DecodedImage PNGFiler::decode(const std::uint8_t* data, std::size_t size)
{
    const Header header = readHeader(data, size);
    DecodedImage image;
    image.width = header.width;
    image.height = header.height;
    // The callback makes a PixelBuffer of the requested size, and rows are written straight into
    // it.
    image.hasTransparency = decode(data, size, [&image](std::size_t count) {
        image.pixels = PixelBuffer(count);
        return image.pixels.data();
    });
    return image;
}

bool PNGFiler::decode(
    const std::uint8_t* data, std::size_t size, const std::function<Pixel*(std::size_t count)>& allocate)
{
    const Header header = readHeader(data, size);
    const auto width = std::uint32_t(header.width), height = std::uint32_t(header.height);
    const int bpp = header.alpha ? 4 : 3;
    const std::size_t rowBytes = std::size_t(width) * std::size_t(bpp);
    Chunk chunk;
    std::size_t afterHeader = 0;
    // readHeader already proved that this chunk fits, so only afterHeader is needed here.
    readChunk(data, size, 8, chunk, afterHeader);

    // Gamma: the first "gAMA" before the image data, else 1 / 0.99.
    double exponent = 1.010101;
    for (std::size_t p = afterHeader, next = 0; readChunk(data, size, p, chunk, next); p = next) {
        if (isType(chunk, "gAMA")) {
            if (chunk.length >= 4 && be32(chunk.data) != 0)
                exponent = (100000.0 / 2.2) / double(be32(chunk.data));
            // Only the first gAMA counts, and the search also stops at the first IDAT or IEND.
            break;
        }
        if (isType(chunk, "IDAT") || isType(chunk, "IEND"))
            break;
    }
    exponent *= displayGammaFactor();
    std::uint8_t gamma[256];
    for (int i = 0; i < 256; ++i)
        gamma[i] = std::uint8_t(std::min(255.0, std::trunc(255.0 * std::pow(i / 255.0, exponent))));

    // Gather the image data: chunks before the first IDAT are skipped; once data started, the IDAT run
    // must continue until the rows are complete.
    std::vector<std::uint8_t> compressed;
    bool started = false;
    for (std::size_t p = afterHeader, next = 0;; p = next) {
        if (!readChunk(data, size, p, chunk, next)) {
            if (!started)
                throw EBitmap(kInvalid);
            break; // truncated after some data: the inflater finds out whether it is enough
        }
        if (isType(chunk, "IDAT")) {
            started = true;
            compressed.insert(compressed.end(), chunk.data, chunk.data + chunk.length);
        } else if (started || isType(chunk, "IEND")) {
            if (!started)
                throw EBitmap(kInvalid);
            break;
        }
    }
    // Each row carries one filter byte. For 100 × 100 RGBA, needed is 40100, so 37 compressed
    // bytes or fewer are refused and 38 pass.
    const std::int64_t needed = std::int64_t(height) * std::int64_t(rowBytes + 1);
    if (std::int64_t(compressed.size()) * kMaxDeflateRatio + 1024 < needed)
        throw EBitmap(kInvalid);

    Inflater inflater;
    if (!inflater.ok())
        throw EBitmap(kInvalid);
    inflater.setInput(compressed.data(), compressed.size());

    // Called once, only after the header and the data size have passed their checks.
    Pixel* const out = allocate(std::size_t(width) * std::size_t(height));
    // Two rows, each with its filter byte, that swap roles: the one just decoded is the next one's
    // previous row.
    std::vector<std::uint8_t> rows(2 * (rowBytes + 1), 0);
    std::uint8_t* row = rows.data();
    std::uint8_t* prev = rows.data() + rowBytes + 1;
    bool transparent = false;
    for (std::uint32_t y = 0; y < height; ++y) {
        // row[0] holds the filter type; the pixel bytes follow it.
        if (!inflater.readRow(row, rowBytes + 1) || !unfilter(row[0], row + 1, prev + 1, rowBytes, bpp))
            throw EBitmap(kInvalid);
        Pixel* line = out + std::size_t(y) * width;
        if (bpp == 4)
            transparent |= convertRgba(row + 1, line, width, gamma);
        else
            convertRgb(row + 1, line, width, gamma);
        // The row just decoded becomes prev, and the old prev's buffer is overwritten next.
        std::swap(row, prev);
    }
    return transparent;
}

std::unique_ptr<BitmapFiler> PNGFilerFactory::createFiler(std::istream& stream) const
{
    char head[8] = {};
    stream.read(head, 8);
    // Any stream shorter than 8 bytes, or one with a different signature, yields no filer.
    if (stream.gcount() != 8 || std::memcmp(head, kSignature, 8) != 0)
        return nullptr;
    return std::make_unique<PNGFiler>();
}

const std::vector<const BitmapFilerFactory*>& BitmapFilerFactory::factories()
{
    // Function-local statics, built once on the first call.
    static const PNGFilerFactory png;
    static const std::vector<const BitmapFilerFactory*> list { &png };
    return list;
}

DecodedImage BitmapFilerFactory::decodeAny(std::istream& stream)
{
    const auto start = stream.tellg();
    for (const BitmapFilerFactory* factory : factories()) {
        auto filer = factory->createFiler(stream);
        // clear() removes the eof or fail state a probe of a short stream leaves, so seekg can
        // rewind to start.
        stream.clear();
        stream.seekg(start);
        if (filer)
            return filer->decode(stream);
    }
    throw EBitmap("Unknown file format");
}

} // namespace gui
