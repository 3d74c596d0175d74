/*
 * Checks EffectEngine's static helpers (soft clip, channel averages, tempo division table) and its
 * behaviour per block: the stopped transport, the rotation clock's increment, phase and triangle,
 * the stored tempo, the mix amount, the guarding of sample rate, tempo and parameter fields, and
 * output that does not depend on block length. Most tests use a fixture engine set up through
 * prepare() and driven with noise through processNoise() and a TestPlayHead whose playing flag a
 * test can switch. Tests read the engine's state through its getters and place the clock directly
 * with setRotationPhaseForTesting. The block-length test uses EngineTestRig instead, which mutes
 * the room so that the rest of the chain can be compared exactly.
 */
#include "dsp/EffectEngine.h"
#include "EngineTestRig.h"
#include "TestPlayHead.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
using TestSignals::makeNoise;

// Short name for the finiteness check that the tests apply to processed blocks.
bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    return TestSignals::allFiniteWithin(buffer);
}

class EffectEngineTest : public ::testing::Test
{
protected:
    // Defaults to stereo and 512-sample blocks. The sample rate is passed through unchecked, so
    // the non-positive-rate test can hand prepare 0, negative and NaN rates.
    void prepare(double sampleRate, int numChannels = 2, int blockSize = 512)
    {
        engine.prepare({sampleRate, static_cast<juce::uint32>(blockSize),
                        static_cast<juce::uint32>(numChannels)});
    }

    // Only the engine's state is inspected afterwards; the processed block is discarded.
    void processNoise(int numChannels, int numSamples, float tempo = 120.0f)
    {
        auto block = makeNoise(numChannels, numSamples);
        engine.process(block, tempo, &playHead);
    }

    EffectEngine engine;
    TestPlayHead playHead;
};
} // namespace

// The expected values fit 1.5x − 0.5x³ inside ±1: at 0.5 that gives 0.75 − 0.0625 = 11/16, and at
// ±1 it reaches ±1 exactly. Larger magnitudes, up to 1e30, are expected to clamp to ±1.
TEST(SoftClip, FollowsTheCubicInsideAndClampsOutside)
{
    struct Case
    {
        float in, expected;
    };
    for (const auto& c : {Case{0.0f, 0.0f}, Case{0.5f, 11.0f / 16.0f}, Case{-0.5f, -11.0f / 16.0f},
                          Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}, Case{2.0f, 1.0f},
                          Case{-2.0f, -1.0f}, Case{1.0e30f, 1.0f}})
        EXPECT_FLOAT_EQ(EffectEngine::softClip(c.in), c.expected) << "input " << c.in;

    // A NaN input must come out as NaN rather than being clamped to either bound.
    EXPECT_TRUE(std::isnan(EffectEngine::softClip(std::numeric_limits<float>::quiet_NaN())));
}

TEST(ChannelMeans, StereoGivesTheClippedSidesAndMonoUsesItsOneChannelForBoth)
{
    juce::AudioBuffer<float> stereo(2, 1);
    stereo.setSample(0, 0, 0.5f);
    stereo.setSample(1, 0, -2.0f);
    // Channel 0 holds 0.5, giving 11/16, and channel 1 holds −2, which clips to −1.
    EXPECT_FLOAT_EQ(EffectEngine::averageEvenChannels(stereo, 0), 11.0f / 16.0f);
    EXPECT_FLOAT_EQ(EffectEngine::averageOddChannels(stereo, 0), -1.0f);

    juce::AudioBuffer<float> quad(4, 1);
    for (int channel = 0; channel < 4; ++channel)
        quad.setSample(channel, 0, 0.1f * static_cast<float>(channel + 1));
    // Even channels 0 and 2 hold 0.1 and 0.3, a mean of 0.2, and odd channels 1 and 3 hold 0.2 and
    // 0.4, a mean of 0.3. Each mean is soft clipped after averaging.
    EXPECT_FLOAT_EQ(EffectEngine::averageEvenChannels(quad, 0), EffectEngine::softClip(0.2f));
    EXPECT_FLOAT_EQ(EffectEngine::averageOddChannels(quad, 0), EffectEngine::softClip(0.3f));

    juce::AudioBuffer<float> mono(1, 1);
    mono.setSample(0, 0, 0.5f);
    // A mono buffer has no odd channel, so the odd average is expected to fall back to channel 0.
    EXPECT_FLOAT_EQ(EffectEngine::averageOddChannels(mono, 0), 11.0f / 16.0f);
}

TEST(TempoDivisions, HoldTheBeatLengthsFromTripletSixtyFourthToTwoBars)
{
    // Six groups of triplet, plain and dotted, each twice the one before, then a bar and two.
    for (int group = 0; group < 6; ++group)
    {
        // Group g doubles the lengths of group g−1. Group 0 gives 1/24, 1/16 and 3/32 beat, and
        // group 4 gives 2/3, 1 and 1.5 beats, so index 13 is one beat. Index 18, the bar, is 4
        // beats.
        const float scale = static_cast<float>(1 << group);
        EXPECT_FLOAT_EQ(EffectEngine::syncDivisionBeats[size_t(group * 3)], scale / 24.0f);
        EXPECT_FLOAT_EQ(EffectEngine::syncDivisionBeats[size_t(group * 3 + 1)], scale / 16.0f);
        EXPECT_FLOAT_EQ(EffectEngine::syncDivisionBeats[size_t(group * 3 + 2)], scale * 3 / 32);
    }
    EXPECT_FLOAT_EQ(EffectEngine::syncDivisionBeats[18], 4.0f);
    EXPECT_FLOAT_EQ(EffectEngine::syncDivisionBeats[19], 8.0f);
}

TEST_F(EffectEngineTest, StoppedTransportPassesTheBlockUnchangedAndHoldsTheClockAtZero)
{
    prepare(44100.0);
    // 3000 samples at 44100 Hz advance the clock and leave the slice gate muted, so the stop has
    // state to clear.
    processNoise(2, 3000); // runs the clock and the slice gate through a toggle
    ASSERT_GT(engine.getRotationPhase(), 0.0);
    ASSERT_TRUE(engine.isSliceMuted());

    playHead.playing = false;
    const auto input = makeNoise(2, 256, 7);
    auto block = input;
    engine.process(block, 120.0f, &playHead);

    // The check is memcmp rather than a float comparison, so the stopped block must be untouched
    // bit for bit.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ(0, std::memcmp(block.getReadPointer(channel), input.getReadPointer(channel),
                                 sizeof(float) * 256));
    EXPECT_EQ(engine.getRotationPhase(), 0.0);
    EXPECT_EQ(engine.getSliceCounter(), 0);
    EXPECT_FALSE(engine.isSliceMuted());
}

TEST_F(EffectEngineTest, FirstPlayingSampleIsOneIncrementPastZero)
{
    // Starting stopped keeps the phase at zero. The single playing sample that follows must then
    // advance it by exactly one increment.
    prepare(48000.0);
    playHead.playing = false;
    processNoise(2, 64);
    playHead.playing = true;
    processNoise(2, 1);
    EXPECT_DOUBLE_EQ(engine.getRotationPhase(), engine.getRotationIncrement());
}

TEST_F(EffectEngineTest, RotationIncrementFollowsTempoDivisionOrFreePeriod)
{
    struct Case
    {
        double sampleRate;
        float sync, division, freeMs, tempo;
        double expectedIncrement;
    };
    // Case one: a bar (index 18) at 120 bpm is 4 beats of 0.5 s, which is 2 s or 96000 samples at
    // 48 kHz. Case two: a 5 ms free period is 220.5 samples at 44.1 kHz. Case three: a sync value
    // of 0.5 still selects the free period. Case four: a quarter (index 13) at 60 bpm is 48000
    // samples. Case five: a tempo of 0 gives an increment of zero.
    const Case cases[] = {
        {48000.0, 1.0f, 18.0f, 1200.0f, 120.0f, 1.0 / 96000.0}, // "1 BAR" at 120 bpm: 2 s
        {44100.0, 0.0f, 18.0f, 5.0f, 120.0f, 1.0 / (0.005 * 44100.0)},
        {44100.0, 0.5f, 18.0f, 1000.0f, 120.0f, 1.0 / 44100.0}, // 0.5 is still free running
        {48000.0, 1.0f, 13.0f, 1200.0f, 60.0f, 1.0 / 48000.0},  // a quarter at 60 bpm: 1 s
        {48000.0, 1.0f, 18.0f, 1200.0f, 0.0f, 0.0},             // no tempo: standing still
    };
    for (const auto& c : cases)
    {
        // Each case builds its own engine, so no rate or tempo carries over from the case before.
        // For the zero case the relative tolerance is zero, which demands an exact 0.
        EffectEngine subject;
        subject.prepare({c.sampleRate, 64, 2});
        subject.rotateSync = c.sync;
        subject.rotateFixed = c.division;
        subject.rotateFree = c.freeMs;
        auto block = makeNoise(2, 1);
        subject.process(block, c.tempo, &playHead);
        EXPECT_NEAR(subject.getRotationIncrement(), c.expectedIncrement, c.expectedIncrement * 1e-6)
            << "rate " << c.sampleRate << " sync " << c.sync << " tempo " << c.tempo;
    }
}

TEST_F(EffectEngineTest, OneSyncedBarTakesItsLengthInSamplesAndWrapsOnce)
{
    prepare(48000.0);
    // The default rotation is a synced bar, so 96000 samples at 120 bpm and 48 kHz make one turn.
    // Half of that leaves the phase at 0.5, where the triangle crosses zero.
    processNoise(2, 48000); // half of the 96000-sample bar at 120 bpm
    EXPECT_NEAR(engine.getRotationPhase(), 0.5, 1e-9);
    EXPECT_NEAR(engine.getRotationTriangle(), 0.0, 1e-6);
    processNoise(2, 24000);
    EXPECT_NEAR(engine.getRotationPhase(), 0.75, 1e-9);
    EXPECT_NEAR(engine.getRotationTriangle(), 1.0, 1e-6);
    // The total is now 96001 samples, one past a full turn, so the phase wraps to a single
    // increment, 1/96000.
    processNoise(2, 24001);
    EXPECT_NEAR(engine.getRotationPhase(), 1.0 / 96000.0, 1e-9);
}

TEST_F(EffectEngineTest, StoredTempoFollowsTheHostInHundredths)
{
    prepare(44100.0);
    // 120.005 is expected to be stored as 120.0, while 120.01 and 95.5 are kept as given.
    processNoise(2, 1, 120.005f);
    EXPECT_EQ(engine.getBpm(), 120.0f);
    processNoise(2, 1, 120.01f);
    EXPECT_EQ(engine.getBpm(), 120.01f);
    processNoise(2, 1, 95.5f);
    EXPECT_EQ(engine.getBpm(), 95.5f);
}

TEST_F(EffectEngineTest, MixAmountOpensAroundItsHalfOfTheRotation)
{
    struct Case
    {
        double phase;
        float mix, expected;
    };
    // The expected values fit softClip(|mix|/100 · (1 − |triangle|)). Positive mixes open only
    // over the half of the turn from 0.25 to 0.75, peaking at 0.5. Negative mixes open over the
    // other half, peaking at 0. Example: phase 0.1 with mix −100 gives |triangle| 0.4, so
    // softClip(0.6). At the same phase, mix +100 gives 0.
    const float atPointOne = EffectEngine::softClip(0.6f); // |tri| is 0.4 at phase 0.1
    const Case cases[] = {
        {0.1, -100.0f, atPointOne},
        {0.1, 100.0f, 0.0f},
        {0.5, 100.0f, 1.0f},
        {0.5, -100.0f, 0.0f},
        {0.5, 50.0f, EffectEngine::softClip(0.5f)},
        {0.25, 100.0f, 0.0f},
        {0.75, 100.0f, 0.0f},
        {0.0, -100.0f, 1.0f},
        {0.3, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        engine.setRotationPhaseForTesting(c.phase);
        EXPECT_NEAR(engine.mixAmount(c.mix), c.expected, 1e-5)
            << "phase " << c.phase << " mix " << c.mix;
    }
}

TEST_F(EffectEngineTest, RotationTriangleRunsFromZeroDownUpAndBack)
{
    struct Case
    {
        double phase, triangle;
    };
    // The triangle falls from 0 to −1 at a quarter turn, rises through 0 at half a turn, peaks at
    // +1 at three quarters and comes back down. For example, it is −0.4 at 0.1 and 0.4 at 0.9.
    for (const auto& c : {Case{0.0, 0.0}, Case{0.1, -0.4}, Case{0.25, -1.0}, Case{0.5, 0.0},
                          Case{0.75, 1.0}, Case{0.9, 0.4}})
    {
        engine.setRotationPhaseForTesting(c.phase);
        EXPECT_NEAR(engine.getRotationTriangle(), c.triangle, 1e-6) << "phase " << c.phase;
    }
}

// The triangle is folded from the phase directly; it stays within a few units of the last
// place of asin(sin()) of the same angle (whose own rounding near the peaks is of that order).
TEST_F(EffectEngineTest, RotationTriangleIsTheArcSineOfTheSineOfThePhaseAngle)
{
    constexpr double twoPi = 6.2831854820251465;     // 2 pi rounded to single precision
    constexpr double twoOverPi = 0.6366197466850281; // 2 / pi rounded to single precision
    for (int n = 0; n < 100000; ++n)
    {
        // Phases step by 1e-5, and each gets an extra offset of up to 1.8e-5 from n % 7, so they
        // do not all fall on one even grid.
        const double phase = n / 100000.0 + 0.3e-5 * (n % 7);
        engine.setRotationPhaseForTesting(phase);
        // Adding half a turn makes phase 0 map to sin(π) = 0 and phase 0.25 map to sin(1.5π) = −1.
        // This matches the signs in the table above.
        const double expected = std::asin(std::sin((phase + 0.5) * twoPi)) * twoOverPi;
        ASSERT_NEAR(engine.getRotationTriangle(), expected, 1e-7) << "phase " << phase;
    }
}

TEST_F(EffectEngineTest, PrepareReturnsParametersAndClockToDefaults)
{
    prepare(44100.0);
    engine.rotateSync = 0.0f;
    engine.mix = 20.0f;
    // Moves the clock and changes two parameters, so the second prepare has something to restore.
    processNoise(2, 1000);

    prepare(48000.0);
    // A new prepare brings rotateSync back to 1 and mix back to 100. It zeroes the clock and takes
    // on the new rate, whatever ran before.
    EXPECT_EQ(static_cast<float>(engine.rotateSync), 1.0f);
    EXPECT_EQ(static_cast<float>(engine.mix), 100.0f);
    EXPECT_EQ(engine.getRotationPhase(), 0.0);
    EXPECT_EQ(engine.getSampleRate(), 48000.0f);
}

TEST_F(EffectEngineTest, NonPositiveSampleRateLeavesTheEngineAsItWas)
{
    prepare(44100.0);
    engine.rotateSync = 0.0f;
    processNoise(2, 1000);
    const double phase = engine.getRotationPhase();

    for (const double badRate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN()})
    {
        // Each rejected prepare is expected to leave everything as it was: the rate, the clock's
        // phase, and even the parameter fields that a valid prepare would reset.
        prepare(badRate);
        EXPECT_EQ(engine.getSampleRate(), 44100.0f);
        EXPECT_EQ(engine.getRotationPhase(), phase);
        EXPECT_EQ(static_cast<float>(engine.rotateSync), 0.0f);
    }
    // After the rejected calls the engine still runs at 44.1 kHz and gives a finite phase.
    processNoise(2, 64);
    EXPECT_TRUE(std::isfinite(engine.getRotationPhase()));
}

TEST_F(EffectEngineTest, HostileTempoStaysFiniteAndTerminates)
{
    prepare(44100.0);
    const float tempos[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            -120.0f,
                            0.0f,
                            1.0e-30f,
                            1.0e30f,
                            std::numeric_limits<float>::max()};
    // One engine takes every tempo in turn, so each hostile value must also leave state that the
    // next block can use. The phase must stay in [0, 1), and the stored tempo must be finite and
    // not negative.
    for (const float tempo : tempos)
    {
        auto block = makeNoise(2, 512);
        engine.process(block, tempo, &playHead);
        EXPECT_TRUE(allFinite(block)) << "tempo " << tempo;
        EXPECT_GE(engine.getRotationPhase(), 0.0) << "tempo " << tempo;
        EXPECT_LT(engine.getRotationPhase(), 1.0) << "tempo " << tempo;
        EXPECT_TRUE(std::isfinite(engine.getBpm())) << "tempo " << tempo;
        EXPECT_GE(engine.getBpm(), 0.0f) << "tempo " << tempo;
    }
}

// The processor's parameters never hand the engine a NaN, but the engine does not rely on it:
// whatever its fields hold, it turns no value into a delay, an index or a count outside what
// its lines and tables hold (the sanitized build reports any such conversion), and its
// rotation stays a phase.
TEST_F(EffectEngineTest, HostileParameterFieldsGiveNoInvalidDelayIndexOrCount)
{
    using Field = RelaxedAtomicFloat EffectEngine::*;
    const Field fields[] = {
        &EffectEngine::rotateFixed, &EffectEngine::rotateFree, &EffectEngine::rotateSync,
        &EffectEngine::shape,       &EffectEngine::space,      &EffectEngine::echoFixed,
        &EffectEngine::echoFree,    &EffectEngine::echoSync,   &EffectEngine::gainColor,
        &EffectEngine::gainMix,     &EffectEngine::filterFreq, &EffectEngine::filterMix,
        &EffectEngine::widthPan,    &EffectEngine::widthMix,   &EffectEngine::bendRange,
        &EffectEngine::bendMix,     &EffectEngine::sliceTime,  &EffectEngine::sliceMix};
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f};
    // Each field is tried with each hostile value in both free and synced modes. The echo and
    // rotation sync flags are switched together.
    for (size_t index = 0; index < std::size(fields); ++index)
        for (const float value : values)
            for (const float sync : {0.0f, 1.0f})
            {
                // The prepare before each case brings every field back to its default, so only one
                // field holds a hostile value at a time. The mixes are then raised so that the
                // colour stages actually run.
                prepare(44100.0);
                engine.rotateSync = sync;
                engine.echoSync = sync;
                engine.gainMix = 60.0f;
                engine.filterMix = 70.0f;
                engine.widthMix = 80.0f;
                engine.bendMix = 75.0f;
                engine.sliceMix = 50.0f;
                engine.*fields[index] = value;
                processNoise(2, 2048);
                EXPECT_GE(engine.getRotationPhase(), 0.0) << "field " << index << " " << value;
                EXPECT_LT(engine.getRotationPhase(), 1.0) << "field " << index << " " << value;
            }
}

TEST_F(EffectEngineTest, WithoutPlayHeadOrPositionTheBlockIsProcessedAsPlaying)
{
    prepare(44100.0);
    processNoise(2, 100);
    // The default synced bar at 44.1 kHz lasts 88200 samples, so 300 samples stay on the straight
    // first stretch. Each further 100 samples therefore add the same amount of phase.
    const double afterHundred = engine.getRotationPhase();

    auto block = makeNoise(2, 100);
    // A null play head must count as playing, so the phase doubles.
    engine.process(block, 120.0f, nullptr);
    EXPECT_NEAR(engine.getRotationPhase(), 2 * afterHundred, 1e-12);

    // A play head that reports no position must also count as playing, so the phase triples.
    playHead.givesPosition = false;
    processNoise(2, 100);
    EXPECT_NEAR(engine.getRotationPhase(), 3 * afterHundred, 1e-12);
}

TEST_F(EffectEngineTest, MonoBlocksGiveFiniteOutput)
{
    prepare(44100.0, 1);
    auto block = makeNoise(1, 4096);
    engine.process(block, 120.0f, &playHead);
    EXPECT_TRUE(allFinite(block));
}

TEST_F(EffectEngineTest, UnpreparedOrWiderBlocksDoNotCrash)
{
    // An engine that was never prepared must still return finite samples.
    auto block = makeNoise(2, 256);
    engine.process(block, 120.0f, &playHead); // never prepared
    EXPECT_TRUE(allFinite(block));

    prepare(44100.0, 1);
    auto wide = makeNoise(2, 256);
    // A two-channel block handed to an engine prepared for mono must also stay finite.
    engine.process(wide, 120.0f, &playHead); // more channels than prepared
    EXPECT_TRUE(allFinite(wide));
}

// With the parameters held, the host's block length changes nothing: blocks longer than the
// stretch the stages run over, echoes shorter than a block, single samples and odd lengths
// all give the same output bit for bit, on every channel count.
TEST(EffectEngineBlocks, BlockLengthDoesNotChangeTheOutput)
{
    struct Setting
    {
        const char* name;
        float gainMix, widthMix, widthPan, bendMix, sliceMix, filterMix, shape, echoFreeMs;
    };
    const Setting settings[] = {
        {"defaults", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 60.0f, 0.0f},
        {"all colours", 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 60.0f, 0.0f},
        {"negative mixes, short echo", -70.0f, -100.0f, -40.0f, -60.0f, -100.0f, -80.0f, -100.0f,
         5.0f},
    };
    for (const auto& s : settings)
        for (const int numChannels : {1, 2, 3})
        {
            std::vector<juce::AudioBuffer<float>> outputs;
            // The first length, 4096, is the reference. The others are single samples, an odd
            // prime length, and one sample more than the engine's chunkLength, so that block edges
            // fall both inside and across its chunks.
            for (const int blockSize : {4096, 1, 37, EffectEngine::chunkLength + 1})
            {
                // A fresh rig for each block length starts every run from the same prepared state
                // with the room muted.
                EngineTestRig rig(48000.0, numChannels);
                auto& engine = rig.engine;
                engine.rotateSync = 0.0f;
                engine.rotateFree = 150.0f; // several turns, both halves of each
                engine.gainMix = s.gainMix;
                engine.widthMix = s.widthMix;
                engine.widthPan = s.widthPan;
                engine.bendMix = s.bendMix;
                engine.bendRange = 100.0f;
                engine.sliceMix = s.sliceMix;
                engine.sliceTime = 10.0f;
                engine.filterMix = s.filterMix;
                engine.shape = s.shape;
                // The echo is left at its synced default unless the setting asks for a short free
                // echo.
                if (s.echoFreeMs > 0.0f)
                {
                    engine.echoSync = 0.0f;
                    engine.echoFree = s.echoFreeMs;
                }
                // The same 12000 samples of seeded noise are used for every block length.
                outputs.push_back(
                    rig.process(EngineTestRig::noise(numChannels, 12000, 0.8f, 5), blockSize));
            }
            // Every later output is compared with the first, channel by channel, bit for bit.
            for (size_t n = 1; n < outputs.size(); ++n)
                for (int channel = 0; channel < numChannels; ++channel)
                    ASSERT_EQ(0, std::memcmp(outputs[0].getReadPointer(channel),
                                             outputs[n].getReadPointer(channel),
                                             sizeof(float) * 12000))
                        << s.name << ", " << numChannels << " channels, block length number " << n
                        << ", channel " << channel;
        }
}
