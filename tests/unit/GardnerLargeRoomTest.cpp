/*
 * Checks the large room's line delays and first echo against figures worked out by hand. A fixture
 * helper runs one silent sample through a room with the modulation at zero and reads back the
 * delay of each line. Each delay is a line's length in whole milliseconds times whole samples per
 * millisecond times the 1.75 size, plus 23 samples on channel 1, and is held at 22050 samples.
 * Further tests follow two modulated lines one sample at a time, and trace a unit impulse to the
 * first sample it reaches.
 */
#include "dsp/GardnerLargeRoom.h"
#include "RoomTestSignals.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using namespace roomtest;

// Each value is a length in whole milliseconds times 44 samples (44100 Hz taken as a whole 44 per
// millisecond) times 1.75, for example 8 x 44 x 1.75 = 616.
constexpr std::array<float, 11> engineDelaysAt44100{616,  924, 308,  1309, 4774, 1925,
                                                    2387, 231, 5852, 2310, 1848};

// A room with the engine's settings but the modulation at rest, so that every line holds its
// base delay once a block has set it up.
class GardnerLargeRoomDelayTest : public ::testing::Test
{
protected:
    // The delays a mono block leaves are channel 0's; a stereo block leaves channel 1's.
    std::array<float, 11> delaysAfterBlock(double sampleRate, int channels)
    {
        GardnerLargeRoom room;
        prepare(room, sampleRate, 2);
        auto settings = engineSettings();
        settings.modDepth = 0.0f;
        room.setSettings(settings);

        auto block = silence(channels, 1);
        process(room, block);

        std::array<float, 11> delays{};
        for (int line = 0; line < room.getNumLines(); ++line)
            delays[static_cast<size_t>(line)] = room.getLineDelay(line);
        return delays;
    }
};

TEST_F(GardnerLargeRoomDelayTest, DelaysAt44100FollowTheWholeMillisecondRateOnBothChannels)
{
    const auto channel0 = delaysAfterBlock(44100.0, 1);
    const auto channel1 = delaysAfterBlock(44100.0, 2);
    for (size_t line = 0; line < engineDelaysAt44100.size(); ++line)
    {
        EXPECT_EQ(channel0[line], engineDelaysAt44100[line]) << "line " << line;
        // Every line on channel 1 runs 23 samples longer than the same line on channel 0.
        EXPECT_EQ(channel1[line], engineDelaysAt44100[line] + 23.0f) << "line " << line;
    }
}

TEST_F(GardnerLargeRoomDelayTest, DelaysAt48000)
{
    // 8 ms x 48 x 1.75 = 672 on channel 0, and 672 + 23 = 695 on channel 1.
    EXPECT_EQ(delaysAfterBlock(48000.0, 1)[0], 672.0f);
    EXPECT_EQ(delaysAfterBlock(48000.0, 2)[0], 695.0f);
}

TEST_F(GardnerLargeRoomDelayTest, LongestLineIsHeldAtItsCapacityAt192000)
{
    constexpr std::array<float, 11> milliseconds{8, 12, 4, 17, 62, 25, 31, 3, 76, 30, 24};
    for (const int channels : {1, 2})
    {
        const float offset = channels == 1 ? 0.0f : 23.0f;
        const auto delays = delaysAfterBlock(192000.0, channels);
        for (size_t line = 0; line < delays.size(); ++line)
        {
            const float base = milliseconds[line] * 192.0f * 1.75f + offset;
            const float expected = line == 8 ? 22050.0f : base;
            EXPECT_EQ(delays[line], expected) << "line " << line << ", channels " << channels;
            if (line != 8)
            {
                EXPECT_LT(base, 22050.0f) << "line " << line;
            }
        }
    }
}

TEST(GardnerLargeRoomTest, ModulatedLinesSwingAroundTheirBasesAtTheModulationRate)
{
    GardnerLargeRoom room;
    prepare(room, 44100.0, 1);
    room.setSettings(engineSettings());

    // One-sample blocks expose each sample's modulated delay; one second at 2.25 Hz covers
    // the whole swing twice.
    float minimum1 = 1.0e9f, maximum1 = -1.0e9f, minimum4 = 1.0e9f, maximum4 = -1.0e9f;
    int upwardCrossings = 0;
    // Starting exactly at the base means the first sample can never count as a crossing, so only
    // full rises through 924 are counted.
    float previous = 924.0f;
    auto block = silence(1, 1);
    for (int n = 0; n < 44100; ++n)
    {
        process(room, block);
        const float delay1 = room.getLineDelay(1);
        const float delay4 = room.getLineDelay(4);
        minimum1 = std::min(minimum1, delay1);
        maximum1 = std::max(maximum1, delay1);
        minimum4 = std::min(minimum4, delay4);
        maximum4 = std::max(maximum4, delay4);
        if (previous < 924.0f && delay1 >= 924.0f)
            ++upwardCrossings;
        previous = delay1;
    }

    // 24 x 0.4 = 9.6 samples either way.
    EXPECT_NEAR(minimum1, 924.0f - 9.6f, 1.0e-3f);
    EXPECT_NEAR(maximum1, 924.0f + 9.6f, 1.0e-3f);
    EXPECT_NEAR(minimum4, 4774.0f - 9.6f, 1.0e-3f);
    EXPECT_NEAR(maximum4, 4774.0f + 9.6f, 1.0e-3f);
    EXPECT_EQ(upwardCrossings, 2); // 2.25 periods in one second
    EXPECT_EQ(room.getLineDelay(0), 616.0f);
}

TEST(GardnerLargeRoomTest, UnitImpulseArrivesThroughTheFirstTapAfterTheAllpasses)
{
    GardnerLargeRoom room;
    prepare(room, 44100.0, 2);
    room.setSettings(engineSettings());

    auto buffer = impulse(2, 400);
    process(room, buffer);

    // Both allpasses give -0.3 of their input at once; tap 1 weighs the product by 0.68.
    const float expected = 0.68f * 0.09f;
    EXPECT_EQ(firstNonZero(buffer, 0), 308);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 308), expected);
    EXPECT_EQ(firstNonZero(buffer, 1), 331);
    EXPECT_FLOAT_EQ(buffer.getSample(1, 331), expected);
}

TEST(GardnerLargeRoomTest, MonoIsProcessedWithoutChannelOffset)
{
    GardnerLargeRoom room;
    prepare(room, 44100.0, 1);
    room.setSettings(engineSettings());

    auto buffer = impulse(1, 400);
    process(room, buffer);
    EXPECT_EQ(firstNonZero(buffer, 0), 308);
}
} // namespace
