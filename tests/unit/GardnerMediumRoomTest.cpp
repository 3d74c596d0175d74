#include "dsp/GardnerMediumRoom.h"
#include "RoomTestSignals.h"

#include <gtest/gtest.h>

namespace
{
using namespace roomtest;

juce::AudioBuffer<float> impulseResponse(ReverbSettings settings, int numSamples)
{
    GardnerMediumRoom room;
    prepare(room, 44100.0, 2);
    room.setSettings(settings);
    auto buffer = impulse(2, numSamples);
    process(room, buffer);
    return buffer;
}

TEST(GardnerMediumRoomTest, ImpulseGivesBothStagesAtOnceThenTheFirstOuterLine)
{
    const auto response = impulseResponse(engineSettings(), 800);

    // -0.3 from the first stage and -0.3 from the input entering the second stage; then
    // the first stage's outer line of 4.7 x 44 x 1.75 = 361.9 samples (+23 on channel 1).
    const int echoOnChannel[] = {361, 384};
    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE(channel);
        const int echo = echoOnChannel[channel];
        EXPECT_FLOAT_EQ(response.getSample(channel, 0), -0.6f);
        EXPECT_EQ(firstNonZero(response, channel, 1), echo);
        EXPECT_NE(response.getSample(channel, echo + 1), 0.0f);
    }
}

TEST(GardnerMediumRoomTest, InputStillReachesTheSecondStageWithoutFeedback)
{
    auto settings = engineSettings();
    settings.feedbackGain = 0.0f;
    const auto response = impulseResponse(settings, 800);

    EXPECT_FLOAT_EQ(response.getSample(0, 0), -0.6f);
    // The second stage's outer line (9.8 x 44 x 1.75 = 754.6 samples) returns the input too.
    EXPECT_NE(response.getSample(0, 754), 0.0f);
    EXPECT_NE(response.getSample(0, 755), 0.0f);
}
} // namespace
