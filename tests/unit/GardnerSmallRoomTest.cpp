#include "dsp/GardnerSmallRoom.h"
#include "RoomTestSignals.h"

#include <gtest/gtest.h>

namespace
{
using namespace roomtest;

TEST(GardnerSmallRoomTest, ImpulseArrivesAfterTheInputDelayThroughBothTaps)
{
    GardnerSmallRoom room;
    prepare(room, 44100.0, 2);
    room.setSettings(engineSettings());

    auto buffer = impulse(2, 2000);
    process(room, buffer);

    // The input line is 24 x 44 x 1.75 = 1848 samples; then 2 x (-0.3) from the first stage
    // and 2 x 0.03 from the second.
    const int arrivalOnChannel[] = {1848, 1871};
    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE(channel);
        const int arrival = arrivalOnChannel[channel];
        EXPECT_EQ(firstNonZero(buffer, channel), arrival);
        EXPECT_NEAR(buffer.getSample(channel, arrival), -0.54f, 1.0e-6f);
    }
}
} // namespace
