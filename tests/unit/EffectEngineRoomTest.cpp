#include "AllocationCounter.h"
#include "RoomTestSignals.h"
#include "TestPlayHead.h"
#include "dsp/EffectEngine.h"
#include "dsp/GardnerLargeRoom.h"

#include <gtest/gtest.h>

// The engine's large room: prepared with the engine and run over a copy of every playing block.
namespace
{
using namespace roomtest;

class EffectEngineRoomTest : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 256;

    void SetUp() override
    {
        engine.prepare({sampleRate, blockSize, 2});
        prepare(referenceRoom, sampleRate, 2, blockSize);
        referenceRoom.setSettings(engineSettings());
    }

    EffectEngine engine;
    GardnerLargeRoom referenceRoom;
    TestPlayHead playHead;
};

TEST_F(EffectEngineRoomTest, RoomHearsEveryPlayingBlockAndStartsAfreshAfterAStop)
{
    // Playing, stopped, then playing again: from the restart on, the room answers as one
    // prepared just before it.
    const bool playing[] = {true, true, true, false, false, true, true, true};
    for (int block = 0; block < 8; ++block)
    {
        SCOPED_TRACE(block);
        playHead.playing = playing[block];
        auto buffer = noise(2, blockSize, block + 1);
        auto expected = buffer;
        engine.process(buffer, 120.0f, &playHead);
        if (!playing[block])
        {
            prepare(referenceRoom, sampleRate, 2, blockSize);
            continue;
        }
        process(referenceRoom, expected);
        ASSERT_TRUE(identical(engine.getRoomOutput(), expected));
    }
}

TEST_F(EffectEngineRoomTest, ImpulseReachesTheRoomOutputAfterTheLargeRoomsFirstDelays)
{
    auto buffer = impulse(2, blockSize);
    engine.process(buffer, 120.0f, &playHead);
    buffer = silence(2, blockSize);
    engine.process(buffer, 120.0f, &playHead);

    // Sample 308 of the impulse is sample 52 of the second block.
    const auto& output = engine.getRoomOutput();
    EXPECT_EQ(firstNonZero(output, 0), 52);
    EXPECT_FLOAT_EQ(output.getSample(0, 52), 0.68f * 0.09f);
}

TEST_F(EffectEngineRoomTest, ProcessAllocatesNothingForBlocksUpToThePreparedSize)
{
    auto full = noise(2, blockSize);
    auto shorter = noise(2, blockSize / 2);

    const AllocationCounter counter;
    engine.process(full, 120.0f, &playHead);
    engine.process(shorter, 120.0f, &playHead);
    playHead.playing = false;
    engine.process(full, 120.0f, &playHead);
    EXPECT_EQ(counter.getCount(), 0);
}
} // namespace
