#include "gui/BitmapResourceList.h"
#include "gui/EBitmap.h"
#include "support/EResource.h"

#include <gtest/gtest.h>

using gui::Color;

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
