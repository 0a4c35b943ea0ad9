// The MIDI controller map: one controller per target, change notification, and the "QWCM" file.

#include "midi/ControllerMapping.h"
#include "presets/BinaryDataReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace midi;
using namespace presets;
using namespace support;

namespace {

// Two distinct target numbers, so moving a controller from one target to the other can be seen.
constexpr int kMix = 6;
constexpr int kSpace = 0;

// Returns a path inside a randomly named folder under the system temp directory, so separate runs
// do not share a file; the folder is not created here, and the save test removes it at the end.
std::string tempPath(const std::string& name)
{
    std::random_device random;
    const auto folder = std::filesystem::temp_directory_path() / ("verro-midi-" + std::to_string(random()));
    return (folder / name).make_preferred().string();
}

TEST(ControllerMappingTest, ATargetHasAtMostOneController)
{
    ControllerMapping map;
    int notifications = 0;
    map.changed.setHandler(NotifyEvent::function([&](void*) { ++notifications; }));

    map.assign(7, kMix);
    map.assign(11, kMix);
    EXPECT_EQ(map.target(7), -1);
    EXPECT_EQ(map.target(11), kMix);
    EXPECT_EQ(map.controllerFor(kMix), 11);

    map.assign(11, kSpace);
    EXPECT_EQ(map.controllerFor(kMix), -1);
    EXPECT_EQ(map.target(11), kSpace);

    const int before = notifications;
    map.assign(11, kSpace); // unchanged: no notification
    EXPECT_EQ(notifications, before);
    // A controller number of -1 clears whichever controller drives kSpace; numbers outside 0..127,
    // such as 128 or 500, read as unassigned or are ignored.
    map.assign(-1, kSpace);
    EXPECT_EQ(map.target(11), -1);
    EXPECT_TRUE(map.changedFlag());
    EXPECT_EQ(map.target(128), -1);
    map.assign(500, kMix); // out of range: ignored
    EXPECT_EQ(map.controllerFor(kMix), -1);
}

TEST(ControllerMappingTest, ChangesDuringNotificationAreDeliveredAfterwards)
{
    ControllerMapping map;
    int calls = 0;
    // The handler assigns again while the first notification is running, and only on the first
    // call so it cannot recurse; the nested change must still take effect and cause exactly one
    // more notification.
    map.changed.setHandler(NotifyEvent::function([&](void*) {
        if (++calls == 1)
            map.assign(20, 3);
    }));
    map.assign(10, 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(map.target(20), 3);
}

TEST(ControllerMappingTest, SaveClearRevertAndDamagedFiles)
{
    const std::string path = tempPath("MidiControllerMap.qwm");
    ControllerMapping map;
    map.assign(7, kMix);
    // A target above 0xFFFF shows that the whole 4-byte entry survives the round trip.
    map.assign(1, 0x100001);
    ASSERT_TRUE(map.saveFile(path)); // creates the data folder
    // An 8-byte header plus one 4-byte entry for each of the 128 controller numbers gives 520
    // bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 8u + 4u * 128u);
    map.clearAll();
    EXPECT_EQ(map.controllerFor(kMix), -1);
    ASSERT_TRUE(map.loadFile(path));
    EXPECT_EQ(map.target(7), kMix);
    EXPECT_EQ(map.target(1), 0x100001);

    // Version 2 reads like version 1; a wrong tag changes nothing; a short file applies what it has.
    std::stringstream block;
    {
        std::ifstream in(path, std::ios::binary);
        block << in.rdbuf();
    }
    std::string bytes = block.str();
    // Byte 4 is treated as the version field; the tag starts at byte 0, which the next block
    // corrupts.
    bytes[4] = 2;
    {
        ControllerMapping other;
        std::istringstream in(bytes);
        BinaryDataReader reader(&in);
        EXPECT_TRUE(other.read(reader));
        EXPECT_EQ(other.target(7), kMix);
    }
    {
        ControllerMapping other;
        std::string wrong = bytes;
        wrong[0] = 'X';
        std::istringstream in(wrong);
        BinaryDataReader reader(&in);
        EXPECT_FALSE(other.read(reader));
        EXPECT_EQ(other.target(7), -1);
    }
    {
        ControllerMapping other;
        // The header plus eight entries covers controllers 0 to 7, so both assignments are applied
        // even though read() reports failure.
        std::istringstream in(bytes.substr(0, 8 + 4 * 8));
        BinaryDataReader reader(&in);
        EXPECT_FALSE(other.read(reader));
        EXPECT_EQ(other.target(7), kMix);
        EXPECT_EQ(other.target(1), 0x100001);
    }
    // A missing file leaves the map as it is.
    EXPECT_FALSE(map.loadFile(path + ".missing"));
    EXPECT_EQ(map.target(7), kMix);

    ControllerMapping copy;
    copy.copyFrom(map);
    EXPECT_EQ(copy.target(7), kMix);
    // Removes the random folder that saveFile created, not only the file.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

} // namespace
