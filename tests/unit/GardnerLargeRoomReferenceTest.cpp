#include "ReferenceLargeRoom.h"
#include "RoomTestSignals.h"
#include "dsp/GardnerLargeRoom.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

// The large room sounds sample for sample as its network written out plainly, a sample at a
// time on JUCE's delay lines and low-pass, whatever the settings, the rate, the channels and
// the blocks: the room runs its network over chunks of samples where its lines allow and
// sample by sample where they do not, and neither may change a bit of the output.
namespace
{
using namespace roomtest;

ReverbSettings withSettings(float cutoff, float feedbackGain, float modDepth, float modRate,
                            float size)
{
    return {cutoff, feedbackGain, 0.3f, modDepth, modRate, size};
}

struct Case
{
    const char* name;
    double sampleRate;
    int preparedChannels;
    ReverbSettings settings;
    std::vector<int> blockSizes;       // in turn
    std::vector<int> channelsPerBlock; // in turn
    double seconds;
    int resetAtBlock = -1;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class GardnerLargeRoomReferenceTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(GardnerLargeRoomReferenceTest, SoundsAsThePlainNetworkSampleForSample)
{
    const auto& c = GetParam();
    GardnerLargeRoom room;
    prepare(room, c.sampleRate, c.preparedChannels);
    room.setSettings(c.settings);
    ReferenceLargeRoom reference(c.sampleRate, c.preparedChannels, c.settings);

    const int total = static_cast<int>(c.sampleRate * c.seconds);
    int done = 0;
    for (size_t block = 0; done < total; ++block)
    {
        if (static_cast<int>(block) == c.resetAtBlock)
        {
            room.reset();
            reference.reset();
        }
        const int length = std::min(c.blockSizes[block % c.blockSizes.size()], total - done);
        const int channels = c.channelsPerBlock[block % c.channelsPerBlock.size()];
        auto buffer = noise(channels, length, static_cast<juce::int64>(block) + 1);
        auto expected = buffer;
        process(room, buffer);
        reference.process(expected);

        for (int channel = 0; channel < channels; ++channel)
            for (int n = 0; n < length; ++n)
                ASSERT_EQ(buffer.getSample(channel, n), expected.getSample(channel, n))
                    << "block " << block << ", channel " << channel << ", sample " << n;
        done += length;
    }
}

const ReverbSettings engine = engineSettings();

INSTANTIATE_TEST_SUITE_P(
    SettingsRatesAndBlocks, GardnerLargeRoomReferenceTest,
    ::testing::Values(
        Case{"EngineAt48k", 48000.0, 2, engine, {512}, {2}, 6.0},
        Case{"OddBlocksAt44k", 44100.0, 2, engine, {1, 37, 4096, 300}, {2}, 3.0},
        Case{"Mono", 48000.0, 1, engine, {512}, {1}, 2.0},
        // Mono blocks move only the first channel's LFO; the channels' LFOs then differ.
        Case{"MonoBlocksInAStereoRoom", 48000.0, 2, engine, {512, 100, 33}, {2, 1, 2, 2, 1}, 3.0},
        Case{"ResetMidway", 48000.0, 2, engine, {512}, {2}, 2.0, 60},
        Case{"At8k", 8000.0, 2, engine, {512, 7}, {2}, 3.0},
        // Lines of a fraction of a sample, and a low-pass that damps hard.
        Case{"DampedAt22050",
             22050.0,
             2,
             withSettings(3000.0f, 0.9f, 0.4f, 2.25f, 1.0f),
             {256},
             {2},
             3.0},
        Case{"FastDeepModulationAt96k",
             96000.0,
             2,
             withSettings(20000.0f, 0.6f, 1.0f, 7.0f, 1.0f),
             {1024},
             {2},
             2.0},
        Case{"NegativeDepth",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, -0.7f, 0.5f, 1.0f),
             {480},
             {2},
             2.0},
        // The longest line asks for more than the lines hold.
        Case{"At192k", 192000.0, 2, engine, {4096, 512}, {2}, 1.0},
        // Lines of a few dozen samples make short chunks.
        Case{"SmallRoom",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, 0.4f, 2.25f, 0.1f),
             {64, 3},
             {2},
             1.0},
        // Lines shorter than a sample, and modulation beyond the lines, keep the network
        // sample by sample.
        Case{"TinyRoom",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, 0.4f, 2.25f, -0.16f),
             {64},
             {2},
             1.0},
        // A modulated line swings below the shortest unmodulated one.
        Case{"ModulationDeeperThanTheShortestLine",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, 35.0f, 3.0f, 1.0f),
             {512},
             {2},
             1.0},
        Case{"ModulationBeyondTheLines",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, 30.0f, 3.0f, 1.0f),
             {512},
             {2},
             1.0}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
