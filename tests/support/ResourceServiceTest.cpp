/*
 * Checks the lookup of resources embedded in the test program. A name's extension is dropped,
 * whatever it is, and case is ignored, so "PRESETMAP_QWVO_1.whatever" still opens. A prefix such
 * as "PresetMap" matches nothing, and a missing name throws EResource.
 */
#include "support/ResourceService.h"
#include "support/EResource.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace support;

namespace {

// The test program embeds PRESETMAP_QWVO_1 and ICONUNDO_2X (see CMakeLists.txt).

TEST(ResourceService, LooksUpWithoutExtensionIgnoringCase)
{
    EXPECT_TRUE(resourceExists("PresetMap_QWvo_1.qwpresetmap"));
    EXPECT_TRUE(resourceExists("presetmap_qwvo_1")); // no "." : looked up unchanged
    EXPECT_FALSE(resourceExists("PresetMap_QWvo_2.qwpresetmap"));
    EXPECT_FALSE(resourceExists("PresetMap"));
    EXPECT_FALSE(resourceExists(""));
}

TEST(ResourceService, OpensACopyOfTheBytes)
{
    auto stream = openResource("PRESETMAP_QWVO_1.whatever");
    std::string content((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "preset map v1\n");
    // resourceData returns the same bytes that the stream delivered.
    EXPECT_EQ(resourceData("presetmap_qwvo_1"), content);
}

TEST(ResourceService, MissingResourceRaisesEResource)
{
    try {
        openResource("NoSuchThing.png");
        FAIL() << "no exception";
    } catch (const EResource& e) {
        EXPECT_STREQ(e.what(), "Resource not found");
    }
}

TEST(ResourceService, ScaledResourceFindsTheDoubleResolutionForm)
{
    EXPECT_TRUE(scaledResourceExists("IconUndo.png"));
    // Only IconUndo's double-resolution form is embedded, so IconRedo has none.
    EXPECT_FALSE(scaledResourceExists("IconRedo.png"));
}

} // namespace
