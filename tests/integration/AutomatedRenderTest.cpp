/*
 * Fuzzes the built plug-in under automation. For each of six rate and layout cases, a fresh host
 * renders three seconds of noise in blocks of random length. Between blocks, random parameters
 * jump to random values and the tempo sometimes changes. Every output sample must be finite and
 * within full scale, and at least one must differ from its input. The generator is seeded from the
 * case, so a failing case replays the same way.
 */
#include "VST3TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One instantiation: the sample rate, and whether both buses are mono rather than stereo.
struct RenderCase
{
    double sampleRate;
    bool mono;
};

// Makes gtest print a case as, for example, "48000 Hz mono".
void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz " << (c.mono ? "mono" : "stereo");
}

class AutomatedRender : public ::testing::TestWithParam<RenderCase>
{
};

// Noise through the built plug-in while a host moves random parameters to random values
// between blocks of random length: the output stays a finite signal within [-1, 1].
TEST_P(AutomatedRender, StaysFiniteAndWithinFullScale)
{
    const auto& c = GetParam();
    VST3TestHost host;
    const auto set = c.mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    ASSERT_TRUE(host.setLayout(set, set));
    const int maximumBlockSize = 512;
    host.playHead().playing = true;
    host.playHead().bpm = 120.0;
    host.prepare(c.sampleRate, maximumBlockSize);

    auto& plugin = host.plugin();
    juce::Array<juce::AudioProcessorParameter*> automated;
    for (auto* parameter : plugin.getParameters())
        if (parameter != plugin.getBypassParameter())
            automated.add(parameter);
    // Any count other than 21 stops the test before rendering begins.
    ASSERT_EQ(automated.size(), 21);

    // Seed example: 44100 Hz stereo gives 44102, so each case draws its own repeatable sequence.
    juce::Random random(static_cast<juce::int64>(c.sampleRate) + (c.mono ? 1 : 2));
    const int numChannels = set.size();
    // Three seconds, for example 144000 samples at 48000 Hz.
    const auto totalSamples = static_cast<int>(c.sampleRate * 3.0);
    juce::AudioBuffer<float> block(numChannels, maximumBlockSize);
    bool changed = false;

    for (int done = 0; done < totalSamples;)
    {
        // Zero to three parameter changes before each block; the same parameter may be picked
        // twice.
        for (int n = random.nextInt(4); n > 0; --n)
            automated[random.nextInt(automated.size())]->setValueNotifyingHost(random.nextFloat());
        // About one block in 50 gets a new tempo, uniform over 20 to 300 bpm.
        if (random.nextInt(50) == 0)
            host.playHead().bpm = 20.0 + 280.0 * random.nextDouble();

        // Lengths run from 1 to 512, so the prepared maximum block size is never exceeded.
        const int length = 1 + random.nextInt(maximumBlockSize);
        // avoidReallocating keeps the 512-sample storage; the contents are overwritten just below.
        block.setSize(numChannels, length, false, false, true);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < length; ++i)
                block.setSample(channel, i, 1.6f * random.nextFloat() - 0.8f);

        // A copy of the input, kept for the unchanged-output check after processing overwrites
        // `block`.
        const juce::AudioBuffer<float> input(block);
        host.process(block);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < length; ++i)
            {
                const float y = block.getSample(channel, i);
                ASSERT_TRUE(std::isfinite(y)) << "sample " << done + i << " channel " << channel;
                ASSERT_LE(std::abs(y), 1.0f) << "sample " << done + i << " channel " << channel;
                // Exact comparison: one altered sample anywhere in the render is enough.
                changed = changed || y != input.getSample(channel, i);
            }
        done += length;
    }
    EXPECT_TRUE(changed) << "the plug-in passed everything through untouched";
}

INSTANTIATE_TEST_SUITE_P(RatesAndLayouts, AutomatedRender,
                         ::testing::Values(RenderCase{44100.0, true}, RenderCase{44100.0, false},
                                           RenderCase{48000.0, true}, RenderCase{48000.0, false},
                                           RenderCase{96000.0, true}, RenderCase{96000.0, false}),
                         [](const auto& info)
                         {
                             // Gives names such as 96000Stereo.
                             return std::to_string(static_cast<int>(info.param.sampleRate)) +
                                    (info.param.mono ? "Mono" : "Stereo");
                         });
} // namespace
