/*
 * Checks the built plug-in through a fresh VST3TestHost per test. It covers the published
 * parameter list and its defaults, which bus layouts are accepted, and that a stopped transport
 * reduces the plug-in to two soft clippers. It also checks that playing blocks and broken
 * play-head tempos still give finite output within [-1, 1]. softClip models the expected clipper,
 * so the stopped-transport output can be compared sample by sample.
 */
#include "TestSignals.h"
#include "VST3TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Clamps to [-1, 1], then applies 1.5d - 0.5d³, which rises steadily and maps -1, 0 and 1 to
// themselves. For x = 0.5 it gives 0.75 - 0.0625 = 0.6875. The cubic is computed in double and
// clamped again after narrowing.
float softClip(float x)
{
    const double d = juce::jlimit(-1.0f, 1.0f, x);
    return juce::jlimit(-1.0f, 1.0f, static_cast<float>(1.5 * d - 0.5 * d * d * d));
}

using TestSignals::makeNoise;

bool allFiniteAndBounded(const juce::AudioBuffer<float>& buffer)
{
    return TestSignals::allFiniteWithin(buffer, 1.0f);
}

// Each test constructs its own host and destroys it afterwards, so layouts and transport settings
// never carry over between tests.
class PluginHostingTest : public ::testing::Test
{
protected:
    VST3TestHost host;
};
} // namespace

TEST_F(PluginHostingTest, PublishesTwentyOneParametersThenTheHostsBypass)
{
    struct Row
    {
        const char* name;
        const char* defaultText;
    };
    // Expected names and default texts, in the order the plug-in publishes them.
    const Row rows[] = {
        {"Rotate Fixed", "18"}, {"Rotate Free", "1200"},   {"Rotate Sync", "1"},
        {"Shape", "60.00"},     {"Space", "70.00"},        {"Echo Fixed", "10"},
        {"Echo Free", "200"},   {"Echo Sync", "1"},        {"Gain Color", "100.00"},
        {"Gain Mix", "0.00"},   {"Filter Freq", "800.00"}, {"Filter Mix", "0.00"},
        {"Width Pan", "0"},     {"Width Mix", "0.00"},     {"Bend Range", "50.00"},
        {"Bend Mix", "0.00"},   {"Slice Time", "50"},      {"Slice Mix", "0.00"},
        {"Input", "0.00"},      {"Mix", "100.00"},         {"Output", "0.00"},
    };

    const auto& parameters = host.plugin().getParameters();
    // 21 plug-in parameters followed by a bypass parameter in the last slot.
    ASSERT_EQ(parameters.size(), 22);
    for (int index = 0; index < 21; ++index)
    {
        EXPECT_EQ(parameters[index]->getName(64), rows[index].name);
        EXPECT_EQ(parameters[index]->getCurrentValueAsText(), rows[index].defaultText)
            << rows[index].name;
        EXPECT_TRUE(parameters[index]->isAutomatable()) << rows[index].name;
    }
    EXPECT_EQ(parameters[21]->getName(64), "Bypass");
    EXPECT_EQ(host.plugin().getName(), "Veyrun 3D Auto Panner");
}

TEST_F(PluginHostingTest, AcceptsMonoAndStereoAndRefusesMixedLayouts)
{
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE(host.setLayout(Set::mono(), Set::mono()));
    EXPECT_EQ(host.plugin().getTotalNumOutputChannels(), 1);
    EXPECT_TRUE(host.setLayout(Set::stereo(), Set::stereo()));
    EXPECT_EQ(host.plugin().getTotalNumOutputChannels(), 2);
    // Input and output with different channel counts must be refused in both directions.
    EXPECT_FALSE(host.setLayout(Set::mono(), Set::stereo()));
    EXPECT_FALSE(host.setLayout(Set::stereo(), Set::mono()));
}

TEST_F(PluginHostingTest, StoppedTransportLeavesOnlyTheInputAndOutputClippers)
{
    // Stopped before prepare, so the very first block already sees a stopped transport.
    host.playHead().playing = false;
    host.prepare(48000.0, 256);
    const auto input = makeNoise(2, 256, 5);
    auto block = input;
    host.process(block);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_FLOAT_EQ(block.getSample(channel, i),
                            softClip(softClip(input.getSample(channel, i))));
}

TEST_F(PluginHostingTest, PlayingBlocksInMonoAndStereoStayFiniteAndBounded)
{
    using Set = juce::AudioChannelSet;
    for (const auto& set : {Set::mono(), Set::stereo()})
    {
        ASSERT_TRUE(host.setLayout(set, set));
        host.prepare(44100.0, 512);
        // 40 blocks of 512 samples is about 0.46 s at 44100 Hz, with a new noise seed for each
        // block.
        for (int blockIndex = 0; blockIndex < 40; ++blockIndex)
        {
            auto block = makeNoise(set.size(), 512, blockIndex);
            host.process(block);
            ASSERT_TRUE(allFiniteAndBounded(block)) << set.getDescription();
        }
    }
}

TEST_F(PluginHostingTest, HostilePlayHeadsGiveFiniteOutputWithoutHanging)
{
    host.prepare(44100.0, 512);
    auto& playHead = host.playHead();
    // Not-a-number, infinite, negative, zero, huge and absent tempos, each held for eight blocks.
    const std::optional<double> tempos[] = {std::numeric_limits<double>::quiet_NaN(),
                                            std::numeric_limits<double>::infinity(),
                                            -140.0,
                                            0.0,
                                            1.0e300,
                                            std::nullopt};
    for (const auto& tempo : tempos)
    {
        playHead.bpm = tempo;
        for (int blockIndex = 0; blockIndex < 8; ++blockIndex)
        {
            auto block = makeNoise(2, 512, blockIndex);
            host.process(block);
            // An absent tempo prints as -1.
            ASSERT_TRUE(allFiniteAndBounded(block)) << "tempo " << tempo.value_or(-1.0);
        }
    }

    // Finally the play head returns no position, so the plug-in gets neither a playing state nor a
    // tempo.
    playHead.givesPosition = false;
    auto block = makeNoise(2, 512, 99);
    host.process(block);
    EXPECT_TRUE(allFiniteAndBounded(block));
}
