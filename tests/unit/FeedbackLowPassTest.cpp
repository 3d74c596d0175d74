/*
 * Checks FeedbackLowPass against JUCE's first-order TPT low pass, sample by sample with exact
 * float equality, for cutoffs below half the rate. It also checks that cutoffs at or above half
 * the rate, including infinity and NaN, pass the input through unchanged, and that a negative
 * cutoff gives silence. Further tests check that switching back to damping starts the same as a
 * fresh filter, and that the block, stereo and per-sample paths give identical results. Inputs are
 * seeded noise from roomtest::noise.
 */
#include "dsp/FeedbackLowPass.h"
#include "RoomTestSignals.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
constexpr int numSamples = 4000;

juce::dsp::ProcessSpec monoSpec(double sampleRate)
{
    return {sampleRate, 512, 1};
}

// Feeds channel 0 one sample at a time. The filter keeps its state between calls, so consecutive
// runs continue one signal.
std::vector<float> runFeedbackLowPass(FeedbackLowPass& filter, const juce::AudioBuffer<float>& in)
{
    std::vector<float> out;
    for (int n = 0; n < in.getNumSamples(); ++n)
        out.push_back(filter.processSample(0, in.getSample(0, n)));
    return out;
}

class FeedbackLowPassBelowHalfTheRateTest
    : public ::testing::TestWithParam<std::tuple<double, double>>
{
};

TEST_P(FeedbackLowPassBelowHalfTheRateTest, FiltersExactlyAsTheTptLowPass)
{
    const auto [sampleRate, fractionOfRate] = GetParam();
    // The cutoff is a fraction of the rate. For example, 0.4999 at 44100 Hz is about 22045.6 Hz,
    // just under half the rate, and 0.0 gives a cutoff of 0 that must still count as damping.
    const auto cutoff = static_cast<float>(sampleRate * fractionOfRate);

    FeedbackLowPass filter;
    filter.prepare(monoSpec(sampleRate));
    filter.setCutoffFrequency(cutoff);
    EXPECT_TRUE(filter.isDamping());

    juce::dsp::FirstOrderTPTFilter<float> reference;
    reference.prepare(monoSpec(sampleRate));
    reference.setType(juce::dsp::FirstOrderTPTFilterType::lowpass);
    reference.setCutoffFrequency(cutoff);

    const auto input = roomtest::noise(1, numSamples);
    const auto output = runFeedbackLowPass(filter, input);
    for (int n = 0; n < numSamples; ++n)
        ASSERT_EQ(output[static_cast<size_t>(n)], reference.processSample(0, input.getSample(0, n)))
            << n;
}

INSTANTIATE_TEST_SUITE_P(RatesAndCutoffs, FeedbackLowPassBelowHalfTheRateTest,
                         ::testing::Combine(::testing::Values(8000.0, 44100.0, 192000.0),
                                            ::testing::Values(0.0, 0.001, 0.2, 0.4535, 0.4999)));

struct PassThroughCase
{
    double sampleRate;
    float cutoff;
};

// Lets gtest print each case as a cutoff and a rate instead of raw bytes.
void PrintTo(const PassThroughCase& passThrough, std::ostream* os)
{
    *os << passThrough.cutoff << " Hz at " << passThrough.sampleRate << " Hz";
}

class FeedbackLowPassPassThroughTest : public ::testing::TestWithParam<PassThroughCase>
{
};

TEST_P(FeedbackLowPassPassThroughTest, CutoffAtOrAboveHalfTheRatePassesTheInputUnchanged)
{
    const auto [sampleRate, cutoff] = GetParam();
    FeedbackLowPass filter;
    filter.prepare(monoSpec(sampleRate));
    filter.setCutoffFrequency(cutoff);
    EXPECT_FALSE(filter.isDamping());

    const auto input = roomtest::noise(1, numSamples);
    const auto output = runFeedbackLowPass(filter, input);
    for (int n = 0; n < numSamples; ++n)
        ASSERT_EQ(output[static_cast<size_t>(n)], input.getSample(0, n)) << n;
}

// A cutoff of 20000 Hz is above half of 8000, 32000 and 40000 Hz, and 22050 Hz is exactly half of
// 44100. All of these, along with infinite and NaN cutoffs, must pass the input through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cutoffs, FeedbackLowPassPassThroughTest,
    ::testing::Values(PassThroughCase{8000.0, 20000.0f}, PassThroughCase{32000.0, 20000.0f},
                      PassThroughCase{40000.0, 20000.0f}, PassThroughCase{44100.0, 22050.0f},
                      PassThroughCase{44100.0, std::numeric_limits<float>::infinity()},
                      PassThroughCase{44100.0, std::numeric_limits<float>::quiet_NaN()}));

TEST(FeedbackLowPassTest, NegativeCutoffActsAsZeroInsteadOfGrowing)
{
    FeedbackLowPass filter;
    filter.prepare(monoSpec(44100.0));
    filter.setCutoffFrequency(-1000.0f);

    const auto output = runFeedbackLowPass(filter, roomtest::noise(1, numSamples));
    // Every sample must be exactly zero, so a negative cutoff must not act as a growing feedback
    // gain.
    for (const float sample : output)
        ASSERT_EQ(sample, 0.0f);
}

TEST(FeedbackLowPassTest, DampingAgainAfterPassingThroughStartsFromSilence)
{
    const auto input = roomtest::noise(1, numSamples);

    FeedbackLowPass filter;
    filter.prepare(monoSpec(32000.0));
    filter.setCutoffFrequency(1000.0f);
    // The filter first damps, then passes 20000 Hz at 32 kHz, which is at or above half the rate,
    // and then damps again. The exact vector comparison below requires the damping state after
    // this sequence to match a fresh filter's.
    runFeedbackLowPass(filter, input);
    filter.setCutoffFrequency(20000.0f);
    runFeedbackLowPass(filter, input);
    filter.setCutoffFrequency(1000.0f);

    FeedbackLowPass fresh;
    fresh.prepare(monoSpec(32000.0));
    fresh.setCutoffFrequency(1000.0f);

    EXPECT_EQ(runFeedbackLowPass(filter, input), runFeedbackLowPass(fresh, input));
}
// A block is filtered as its samples are one by one, each weakened by the gain first, on each
// channel apart or on both side by side, damping or passing through.
TEST(FeedbackLowPassTest, BlocksAreFilteredAsTheirSamplesAre)
{
    // The block and stereo paths take the gain as an argument. The sample-by-sample reference
    // applies it to the input itself.
    constexpr float inputGain = 0.6f;
    for (const float cutoff : {3000.0f, 20000.0f})
    {
        FeedbackLowPass blockwise, pairwise, samplewise;
        for (auto* filter : {&blockwise, &pairwise, &samplewise})
        {
            filter->prepare({32000.0, 512, 2});
            filter->setCutoffFrequency(cutoff);
        }

        const auto input = roomtest::noise(2, numSamples);
        std::vector<float> output(numSamples), left(numSamples), right(numSamples);
        int start = 0;
        // Lengths grow as 1, 4, 13, 40, 121, 364 and 1093, totalling 1636. The next, 3280, is
        // clamped to the remaining 2364, so block edges fall at irregular places.
        for (int length = 1; start < numSamples; start += length, length = length * 3 + 1)
        {
            length = std::min(length, numSamples - start);
            pairwise.processStereo(inputGain, input.getReadPointer(0, start),
                                   input.getReadPointer(1, start), left.data(), right.data(),
                                   length);
            for (int channel = 0; channel < 2; ++channel)
            {
                // Each block is written from index 0 of the same scratch vector, which is compared
                // before the next block overwrites it.
                blockwise.process(channel, inputGain, input.getReadPointer(channel, start),
                                  output.data(), length);
                const auto& pair = channel == 0 ? left : right;
                for (int n = 0; n < length; ++n)
                {
                    const auto i = static_cast<size_t>(n);
                    // The reference handles one channel's block at a time. It must match both
                    // paths, so each channel's state has to stay independent of the other's.
                    const float expected = samplewise.processSample(
                        channel, inputGain * input.getSample(channel, start + n));
                    ASSERT_EQ(output[i], expected)
                        << cutoff << " Hz, sample " << start + n << ", channel " << channel;
                    ASSERT_EQ(pair[i], expected)
                        << cutoff << " Hz, sample " << start + n << ", channel " << channel;
                }
            }
        }
    }
}
} // namespace
