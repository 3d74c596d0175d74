/*
 * Runs the same checks on the large, medium and small rooms through the shared GardnerRoom
 * interface, with each room built fresh by the factory in its RoomKind. The fixture helper
 * prepares a room and then applies its settings. Most tests compare output sample for sample,
 * either between two rooms fed the same input or between one room and a fresh twin. A second suite
 * feeds three seconds of noise to each room at eight sample rates.
 */
#include "AllocationCounter.h"
#include "RoomTestSignals.h"
#include "dsp/GardnerLargeRoom.h"
#include "dsp/GardnerMediumRoom.h"
#include "dsp/GardnerSmallRoom.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

// What the three rooms share: settings, reset, channel handling, stability, block
// independence and an audio path that never allocates.
namespace
{
using namespace roomtest;

struct RoomKind
{
    const char* name;
    std::function<std::unique_ptr<GardnerRoom>()> make;
    // At 44100 Hz, how long the input reaches the output only through the network's start
    // (the medium room's second input joins later).
    int feedbackOnlySpan;
};

// Each kind holds a factory rather than a room, so every test starts from a newly constructed room
// with no shared state.
const RoomKind largeRoom{"Large", [] { return std::make_unique<GardnerLargeRoom>(); }, 1500};
const RoomKind mediumRoom{"Medium", [] { return std::make_unique<GardnerMediumRoom>(); }, 700};
const RoomKind smallRoom{"Small", [] { return std::make_unique<GardnerSmallRoom>(); }, 3000};

void PrintTo(const RoomKind& kind, std::ostream* os)
{
    *os << kind.name << " room";
}

std::string roomName(const ::testing::TestParamInfo<RoomKind>& info)
{
    return info.param.name;
}

class GardnerRoomTest : public ::testing::TestWithParam<RoomKind>
{
protected:
    // Prepares the room first and then applies the settings; by default these are the engine's
    // settings in stereo at 44100 Hz.
    std::unique_ptr<GardnerRoom> makePrepared(double sampleRate = 44100.0, int channels = 2,
                                              ReverbSettings settings = engineSettings())
    {
        auto room = GetParam().make();
        prepare(*room, sampleRate, channels);
        room->setSettings(settings);
        return room;
    }
};

TEST_P(GardnerRoomTest, SetSettingsStoresTheScaledSizeWithoutCompounding)
{
    auto room = GetParam().make();
    const auto settings = engineSettings();

    room->setSettings(settings);
    // The stored size is scaled for the room (1.75 here), while every other field reads back
    // exactly as it was given.
    EXPECT_EQ(room->getSettings().size, 1.75f);
    EXPECT_EQ(room->getSettings().cutoff, settings.cutoff);
    EXPECT_EQ(room->getSettings().feedbackGain, settings.feedbackGain);
    EXPECT_EQ(room->getSettings().reserved, settings.reserved);
    EXPECT_EQ(room->getSettings().modDepth, settings.modDepth);
    EXPECT_EQ(room->getSettings().modRate, settings.modRate);

    // Setting the same record twice must still leave 1.75, not 1.75 x 1.75 = 3.0625.
    room->setSettings(settings);
    EXPECT_EQ(room->getSettings().size, 1.75f);

    // Handing back the stored record is a no-op, not another scaling of 1.75.
    room->setSettings(room->getSettings());
    EXPECT_EQ(room->getSettings().size, 1.75f);
    const ReverbSettings storedCopy = room->getSettings();
    room->setSettings(storedCopy);
    EXPECT_EQ(room->getSettings().size, 1.75f);
}

TEST_P(GardnerRoomTest, SettingsWithANanFieldAreStoredAfreshEachTime)
{
    auto room = GetParam().make();
    auto settings = engineSettings();
    // A NaN compares unequal to everything, itself included, so this record never matches a stored
    // one field by field. Setting it twice must still scale the size only once, to 1.75.
    settings.reserved = std::numeric_limits<float>::quiet_NaN();

    room->setSettings(settings);
    room->setSettings(settings);
    EXPECT_EQ(room->getSettings().size, 1.75f);
}

TEST_P(GardnerRoomTest, ReservedFieldDoesNotChangeTheOutput)
{
    auto settings = engineSettings();
    auto first = makePrepared(44100.0, 2, settings);
    settings.reserved = 0.9f;
    auto second = makePrepared(44100.0, 2, settings);

    auto a = noise(2, 8000);
    auto b = a;
    process(*first, a);
    process(*second, b);
    EXPECT_TRUE(identical(a, b));
}

TEST_P(GardnerRoomTest, OneCallAndSplitCallsGiveTheSameOutput)
{
    auto whole = makePrepared();
    auto split = makePrepared();

    auto a = noise(2, 6000);
    auto b = a;
    process(*whole, a);
    // Pieces sized from 1, 17, 256, 1000 and 3 samples cut the run at uneven points, and the
    // result must still match one 6000-sample call bit for bit.
    processInPieces(*split, b, {1, 17, 256, 1000, 3});
    EXPECT_TRUE(identical(a, b));
}

TEST_P(GardnerRoomTest, ResetReturnsTheRoomToAFreshOne)
{
    // Modulated and fed back, so that every kind of stored signal and the LFO phase matter.
    auto settings = engineSettings();
    settings.modDepth = 1.0f;
    auto used = makePrepared(44100.0, 2, settings);
    auto fresh = makePrepared(44100.0, 2, settings);

    auto loud = noise(2, 30000);
    process(*used, loud);
    used->reset();

    auto quiet = silence(2, 30000);
    process(*used, quiet);
    // The check is for exact zeros, not merely small values, so any signal left anywhere in the
    // room would show up over 30000 samples.
    EXPECT_EQ(firstNonZero(quiet, 0), -1) << "signal survived the reset";
    EXPECT_EQ(firstNonZero(quiet, 1), -1) << "signal survived the reset";

    // Processing the silent block moved the LFOs on, so the room is reset again before it is
    // compared with the fresh one.
    used->reset();
    auto a = impulse(2, 30000);
    auto b = a;
    process(*used, a);
    process(*fresh, b);
    EXPECT_TRUE(identical(a, b)) << "the reset room answers differently from a fresh one";
}

TEST_P(GardnerRoomTest, PrepareRestartsTheLfos)
{
    auto settings = engineSettings();
    settings.feedbackGain = 0.0f;
    // At full modulation depth, an LFO left where 20000 samples of noise moved it would change the
    // impulse response.
    settings.modDepth = 1.0f;
    auto used = makePrepared(44100.0, 2, settings);
    auto fresh = makePrepared(44100.0, 2, settings);

    auto loud = noise(2, 20000);
    process(*used, loud);
    prepare(*used, 44100.0, 2);

    auto a = impulse(2, 20000);
    auto b = a;
    process(*used, a);
    process(*fresh, b);
    EXPECT_TRUE(identical(a, b));
}

TEST_P(GardnerRoomTest, ChannelsWithoutStateComeBackSilent)
{
    auto mono = makePrepared(44100.0, 1);
    auto monoReference = makePrepared(44100.0, 1);

    auto stereoInput = noise(2, 3000);
    auto monoInput = noise(1, 3000);
    // A room prepared for one channel is handed two. Channel 0 must come out as the mono room's
    // does, and channel 1, which has no state, comes back as zeros.
    process(*mono, stereoInput);
    process(*monoReference, monoInput);

    EXPECT_EQ(firstNonZero(stereoInput, 1), -1);
    for (int n = 0; n < 3000; ++n)
        ASSERT_EQ(stereoInput.getSample(0, n), monoInput.getSample(0, n)) << n;

    auto stereo = makePrepared(44100.0, 2);
    auto threeChannels = noise(3, 3000);
    process(*stereo, threeChannels);
    EXPECT_EQ(firstNonZero(threeChannels, 2), -1);

    // A room that was never prepared has no channel state, so the whole block is silenced.
    auto unprepared = GetParam().make();
    auto block = noise(2, 256);
    process(*unprepared, block);
    EXPECT_EQ(peakMagnitude(block), 0.0f);
}

TEST_P(GardnerRoomTest, ProcessAllocatesNothing)
{
    auto room = makePrepared(44100.0, 2);
    auto preparedSize = noise(2, 512);
    auto longerThanPrepared = noise(2, 4096);
    auto mono = noise(1, 512);

    // The counter is made after the buffers, so their allocations stay out of its count and only
    // the three process calls are measured.
    const AllocationCounter counter;
    process(*room, preparedSize);
    // A block longer than 512 samples and a mono block after a stereo one must both run without
    // allocating.
    process(*room, longerThanPrepared);
    process(*room, mono);
    EXPECT_EQ(counter.getCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rooms, GardnerRoomTest,
                         ::testing::Values(largeRoom, mediumRoom, smallRoom), roomName);

// Long noise through every room at every rate a host may use, with the engine's 20 kHz
// cutoff, which lies at or above half of the lower rates.
class GardnerRoomStabilityTest : public ::testing::TestWithParam<std::tuple<RoomKind, double>>
{
};

TEST_P(GardnerRoomStabilityTest, LongNoiseStaysBounded)
{
    const auto& [kind, sampleRate] = GetParam();
    auto room = kind.make();
    prepare(*room, sampleRate, 2);
    room->setSettings(engineSettings());

    const int blockSize = 4096;
    // Three seconds of audio in 4096-sample blocks; the last block may run past the total.
    const int totalSamples = static_cast<int>(sampleRate * 3.0);
    float peak = 0.0f;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        auto block = noise(2, blockSize, start + 1);
        process(*room, block);
        peak = std::max(peak, peakMagnitude(block));
    }
    // A peak below 10 after three seconds of noise shows that the network does not build up at
    // that rate.
    EXPECT_LT(peak, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(RoomsAndRates, GardnerRoomStabilityTest,
                         ::testing::Combine(::testing::Values(largeRoom, mediumRoom, smallRoom),
                                            ::testing::Values(8000.0, 22050.0, 32000.0, 40000.0,
                                                              44100.0, 48000.0, 96000.0, 192000.0)),
                         [](const auto& info)
                         {
                             // This gives names such as LargeAt44100 or SmallAt8000.
                             return std::string(std::get<0>(info.param).name) + "At" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });
} // namespace
