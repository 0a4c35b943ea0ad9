#pragma once
// Golden images: bitmaps written as straight 8-bit RGBA PNG files that a person can open, and compared
// with what the code draws now. Set VERRO_UPDATE_GOLDEN=1 to rewrite the files instead of comparing.

#include "gui/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace golden {

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // straight colour
};

Image fromBitmap(const gui::Bitmap& bitmap);
bool writePng(const std::string& path, const Image& image);
// Reads the files written by writePng (8-bit RGBA, any filter). False when it cannot.
bool readPng(const std::string& path, Image& image);

struct Difference
{
    int maxChannel = 0; // largest difference of one channel
    int pixelsOver = 0; // pixels with a channel differing by more than the tolerance
    double meanChannel = 0; // mean absolute difference per channel
    bool sizeDiffers = false;
};
// Colour channels of fully transparent pixels are ignored.
Difference compare(const Image& a, const Image& b, int tolerance);

std::string goldenDir();
bool updating();

} // namespace golden
