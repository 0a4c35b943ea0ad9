// Feeds arbitrary bytes to the PNG decoder and, when they decode, draws the result so the pixels are
// used. Any crash, hang, leak or oversized allocation is a finding; EBitmap is the expected failure.

#include "gui/Bitmap.h"
#include "gui/EBitmap.h"
#include "gui/PNGFiler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gui::PNGFiler filer;
    try {
        gui::DecodedImage image = filer.decode(data, size);
        if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
            __builtin_trap();
        gui::Bitmap bitmap;
        bitmap.setArt(std::make_shared<const gui::DecodedImage>(std::move(image)), 2);
        gui::Bitmap target(nullptr, 16, 16);
        target.clear();
        target.drawBitmap(bitmap, { -3, -3, 13, 13 }, { 0, 0 }, 200);
    } catch (const gui::EBitmap&) {
    }
    return 0;
}
