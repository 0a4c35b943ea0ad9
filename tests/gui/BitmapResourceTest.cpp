#include "gui/ArtLibrary.h"
#include "gui/BitmapResourceList.h"
#include "gui/EBitmap.h"
#include "gui/PNGFiler.h"
#include "gui/PixelFormat.h"
#include "support/EResource.h"
#include "support/ResourceService.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

using gui::Color;
using namespace support;

TEST(BitmapResources, ChoosesTheArtForTheScale)
{
    gui::DeviceBacking backing(1.0f);
    gui::BitmapResourceList list(&backing);
    // Only 2x art: loaded and halved at scale 1 (white and black columns stay apart).
    gui::Bitmap& icon = list.bitmap("TestIcon.png");
    EXPECT_EQ(icon.artScale(), 2);
    EXPECT_EQ(icon.pixelWidth(), 2);
    EXPECT_EQ(icon.pixelHeight(), 1);
    EXPECT_EQ(icon.getPixel({ 0, 0 }), Color(255, 255, 255));
    EXPECT_EQ(icon.getPixel({ 1, 0 }), Color(0, 0, 0));
    EXPECT_EQ(&list.bitmap("TestIcon.png"), &icon);
    // Both: the 1x art at scale 1.
    gui::Bitmap& both = list.bitmap("testboth.png");
    EXPECT_EQ(both.artScale(), 1);
    EXPECT_EQ(both.getPixel({ 0, 0 }), Color(255, 0, 0));
    // At scale 2 the 2x art is used unchanged.
    gui::DeviceBacking two(2.0f);
    gui::BitmapResourceList list2(&two);
    gui::Bitmap& both2 = list2.bitmap("TestBoth.png");
    EXPECT_EQ(both2.artScale(), 2);
    EXPECT_EQ(both2.pixelWidth(), 4);
    EXPECT_EQ(both2.getPixel({ 0, 0 }), Color(255, 255, 255));
    EXPECT_FLOAT_EQ(both2.logicalWidth(), 2.0f);
    // 1x art only at scale 2: enlarged (nearest), logical size kept.
    gui::Bitmap& one = list2.bitmap("TestOnly1x.png");
    EXPECT_EQ(one.artScale(), 1);
    EXPECT_EQ(one.pixelWidth(), 6);
    EXPECT_FLOAT_EQ(one.logicalWidth(), 3.0f);
    // The backing scale changing refits the art from its source.
    two.setBackingScale(1.0f);
    EXPECT_EQ(both2.pixelWidth(), 2);
    EXPECT_EQ(one.pixelWidth(), 3);
    EXPECT_THROW(list.bitmap("Missing.png"), EResource);
}

TEST(BitmapResources, ArtIsDecodedOnceAndCopiedBeforeAWrite)
{
    auto shown = [](const gui::Bitmap& b) { return b.pixels(); };
    gui::DeviceBacking two(2.0f);
    gui::BitmapResourceList first(&two);
    gui::Bitmap& a = first.bitmap("TestBoth.png");
    const std::size_t held = gui::ArtLibrary::size();
    // Another editor at the art's own scale shows the same decoded pixels.
    gui::BitmapResourceList second(&two);
    gui::Bitmap& b = second.bitmap("TestBoth.png");
    EXPECT_EQ(shown(a), shown(b));
    EXPECT_EQ(gui::ArtLibrary::size(), held);
    // Each way of writing gives the writer its own copy first; the art stays as decoded.
    b.fillRect({ 0, 0, 0.5f, 0.5f }, Color(0, 0, 255));
    EXPECT_NE(shown(a), shown(b));
    EXPECT_EQ(b.getPixel({ 0, 0 }), Color(0, 0, 255));
    EXPECT_EQ(b.getPixel({ 1, 0 }), a.getPixel({ 1, 0 }));
    gui::BitmapResourceList third(&two);
    gui::Bitmap& c = third.bitmap("TestBoth.png");
    c.at(0, 0) = gui::premultiply(Color(0, 255, 0));
    gui::BitmapResourceList fourth(&two);
    gui::Bitmap& d = fourth.bitmap("TestBoth.png");
    d.clear();
    EXPECT_EQ(d.getPixel({ 0, 0 }), Color());
    EXPECT_EQ(c.getPixel({ 0, 0 }), Color(0, 255, 0));
    EXPECT_EQ(a.getPixel({ 0, 0 }), Color(255, 255, 255));
    gui::BitmapResourceList fifth(&two);
    EXPECT_EQ(fifth.bitmap("TestBoth.png").getPixel({ 0, 0 }), Color(255, 255, 255));
    // Refitting at another scale and back shows the art again.
    two.setBackingScale(1.0f);
    EXPECT_EQ(a.pixelWidth(), 2);
    two.setBackingScale(2.0f);
    EXPECT_EQ(a.pixelWidth(), 4);
    EXPECT_EQ(shown(a), shown(fifth.bitmap("TestBoth.png")));
    EXPECT_EQ(a.getPixel({ 0, 0 }), Color(255, 255, 255));
}

TEST(BitmapResources, ArtIsDecodedWhenItsPixelsAreFirstUsed)
{
    // TESTFILTERS (7 x 10, 1x art only) is decoded by no other test.
    gui::DeviceBacking two(2.0f);
    gui::BitmapResourceList list(&two);
    const std::size_t held = gui::ArtLibrary::size();
    gui::Bitmap& art = list.bitmap("TestFilters.png");
    EXPECT_EQ(art.pixelWidth(), 14);
    EXPECT_EQ(art.pixelHeight(), 20);
    EXPECT_FLOAT_EQ(art.logicalWidth(), 7.0f);
    EXPECT_TRUE(art.hasPixels());
    EXPECT_EQ(gui::ArtLibrary::size(), held);

    // The same pixels as the file decoded at once and fitted to the scale.
    std::istringstream file(resourceData("TESTFILTERS"));
    gui::Bitmap eager(&two);
    eager.loadArt(file, 1);
    ASSERT_EQ(eager.pixelWidth(), art.pixelWidth());
    for (int y = 0; y < art.pixelHeight(); ++y)
        for (int x = 0; x < art.pixelWidth(); ++x)
            ASSERT_EQ(art.at(x, y), eager.at(x, y)) << x << ", " << y;
    EXPECT_EQ(gui::ArtLibrary::size(), held + 1);
    EXPECT_FALSE(art.hasTransparentPixels());
}

TEST(BitmapResources, BrokenImageDataShowsAsTransparentPixels)
{
    const std::string data = resourceData("TESTBROKEN");
    const gui::PNGFiler::Header header
        = gui::PNGFiler::readHeader(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    gui::DeviceBacking one(1.0f);
    gui::BitmapResourceList list(&one);
    gui::Bitmap* broken = nullptr;
    ASSERT_NO_THROW(broken = &list.bitmap("TestBroken.png"));
    // Its size comes from the header; its pixels, when drawn, are transparent.
    EXPECT_EQ(broken->pixelWidth(), header.width);
    EXPECT_EQ(broken->pixelHeight(), header.height);
    gui::Bitmap target(&one, 4, 4);
    target.fillRect({ 0, 0, 4, 4 }, Color(10, 20, 30));
    target.drawBitmap(*broken, { 0, 0, 4, 4 }, { 0, 0 }, 255);
    EXPECT_EQ(target.getPixel({ 1, 1 }), Color(10, 20, 30));
    EXPECT_TRUE(broken->hasTransparentPixels());
    EXPECT_EQ(broken->getPixel({ 0, 0 }), Color());
    EXPECT_EQ(broken->pixelWidth(), header.width);
}
