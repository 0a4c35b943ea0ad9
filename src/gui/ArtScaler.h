#pragma once
// Resampling of art to the backing scale in effect: linear-light halving for 0.5, the 2:3 step for 1.5,
// polyphase filters for the ratios 5:8, 3:4, 7:8, 9:8 and 5:4, nearest neighbour otherwise. Pixels are
// in the stored format.

#include "gui/PixelFormat.h"

#include <vector>

namespace gui {

struct ArtScaler
{
    // The destination size of a source size at ratio r: trunc(size x r + 0.7).
    static int scaledSize(int size, float ratio);

    // Fills dst (dstWidth x dstHeight, tightly packed) from src at ratio r.
    static void scale(const Pixel* src, int srcWidth, int srcHeight, float ratio, Pixel* dst, int dstWidth,
        int dstHeight, int dstStride);
};

} // namespace gui
