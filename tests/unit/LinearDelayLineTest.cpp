#include "dsp/LinearDelayLine.h"

#include <gtest/gtest.h>

// The line must be a drop-in for JUCE's linear delay line: any sequence of delays, pushes and
// pops, in either order and across the wrap of the positions, gives the same samples bit for
// bit, including delays below one sample and delays clamped at either end.
TEST(LinearDelayLine, MatchesJucesLinearDelayLineSampleForSample)
{
    using JuceLine = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;
    struct Case
    {
        int maximumDelay, numChannels;
    };
    for (const auto& c : {Case{0, 1}, Case{3, 2}, Case{7, 2}, Case{100, 1}, Case{2205, 2}})
    {
        const juce::dsp::ProcessSpec spec{48000.0, 64, static_cast<juce::uint32>(c.numChannels)};
        JuceLine reference(c.maximumDelay);
        LinearDelayLine line(c.maximumDelay);
        reference.prepare(spec);
        line.prepare(spec);
        ASSERT_EQ(line.getMaximumDelayInSamples(), reference.getMaximumDelayInSamples());

        juce::Random random(c.maximumDelay);
        for (int step = 0; step < 20000; ++step)
        {
            if (step % 7 == 0)
            {
                // Delays from below zero to beyond the maximum, fractional and whole.
                const float delay =
                    random.nextFloat() * (static_cast<float>(c.maximumDelay) + 4.0f) - 2.0f;
                const float newDelay = step % 21 == 0 ? std::floor(delay) : delay;
                reference.setDelay(
                    juce::jlimit(0.0f, float(reference.getMaximumDelayInSamples()), newDelay));
                line.setDelay(newDelay);
                ASSERT_EQ(line.getDelay(), reference.getDelay());
            }
            for (int channel = 0; channel < c.numChannels; ++channel)
            {
                const float input = random.nextFloat() - 0.5f;
                const bool pushFirst = (step / 13) % 2 == 0;
                if (pushFirst)
                {
                    reference.pushSample(channel, input);
                    line.pushSample(channel, input);
                }
                ASSERT_EQ(line.popSample(channel), reference.popSample(channel))
                    << "maximum " << c.maximumDelay << " step " << step << " channel " << channel;
                if (!pushFirst)
                {
                    reference.pushSample(channel, input);
                    line.pushSample(channel, input);
                }
            }
            if (step == 10000)
            {
                reference.reset();
                line.reset();
            }
        }
    }
}

namespace
{
// A line driven by block calls beside one driven by the per-sample calls they stand for, both
// fed the same signal: every block call must leave the line and its output exactly as the
// per-sample calls do, before the line is full, across the wrap and after a reset.
struct LinePair
{
    LinePair(int maximumDelay, int numChannels) : blocks(maximumDelay), samples(maximumDelay)
    {
        const juce::dsp::ProcessSpec spec{48000.0, 64, static_cast<juce::uint32>(numChannels)};
        blocks.prepare(spec);
        samples.prepare(spec);
    }

    void setDelay(float delay)
    {
        blocks.setDelay(delay);
        samples.setDelay(delay);
    }

    void reset()
    {
        blocks.reset();
        samples.reset();
    }

    LinearDelayLine blocks, samples;
};

std::vector<float> noise(juce::Random& random, int length)
{
    std::vector<float> values(static_cast<size_t>(length));
    for (auto& value : values)
        value = random.nextFloat() - 0.5f;
    return values;
}

struct BlockCase
{
    int maximumDelay, numChannels;
};

const BlockCase blockCases[] = {{3, 1}, {7, 2}, {100, 2}, {2205, 1}};
} // namespace

// Pops taken as a block before the pushes they alternate with, never more than the line says
// it may run ahead, read what alternating pops and pushes read: the echo's feedback pattern.
TEST(LinearDelayLine, PopBlocksAheadOfTheirPushesMatchAlternatingCalls)
{
    for (const auto& c : blockCases)
    {
        LinePair lines(c.maximumDelay, c.numChannels);
        juce::Random random(c.maximumDelay);
        for (int round = 0; round < 400; ++round)
        {
            if (round % 5 == 0)
                lines.setDelay(random.nextFloat() * static_cast<float>(c.maximumDelay + 2));
            if (round == 150)
                lines.reset();
            const int length = 1 + random.nextInt(lines.blocks.getLongestBlockBeforePushes());
            for (int channel = 0; channel < c.numChannels; ++channel)
            {
                const auto input = noise(random, length);
                std::vector<float> popped(input.size());
                lines.blocks.popBlock(channel, popped.data(), length);
                lines.blocks.pushBlock(channel, input.data(), length);
                for (int k = 0; k < length; ++k)
                {
                    ASSERT_EQ(popped[static_cast<size_t>(k)], lines.samples.popSample(channel))
                        << "maximum " << c.maximumDelay << " round " << round << " sample " << k;
                    lines.samples.pushSample(channel, input[static_cast<size_t>(k)]);
                }
            }
        }
    }
}

// Plain blocks of pushes or of pops, of any length, are the per-sample calls one after the
// other; skipped pops move the read position as pops would.
TEST(LinearDelayLine, PushBlocksPopBlocksAndSkippedPopsMatchSingleCalls)
{
    for (const auto& c : blockCases)
    {
        LinePair lines(c.maximumDelay, c.numChannels);
        juce::Random random(c.maximumDelay + 1);
        for (int round = 0; round < 400; ++round)
        {
            if (round % 3 == 0)
                lines.setDelay(random.nextFloat() * static_cast<float>(c.maximumDelay + 2));
            if (round == 200)
                lines.reset();
            const int length = 1 + random.nextInt(2 * c.maximumDelay + 3);
            const int channel = random.nextInt(c.numChannels);
            switch (random.nextInt(3))
            {
            case 0:
            {
                const auto input = noise(random, length);
                lines.blocks.pushBlock(channel, input.data(), length);
                for (const float value : input)
                    lines.samples.pushSample(channel, value);
                break;
            }
            case 1:
            {
                std::vector<float> popped(static_cast<size_t>(length));
                lines.blocks.popBlock(channel, popped.data(), length);
                for (int k = 0; k < length; ++k)
                    ASSERT_EQ(popped[static_cast<size_t>(k)], lines.samples.popSample(channel))
                        << "maximum " << c.maximumDelay << " round " << round;
                break;
            }
            default:
                lines.blocks.skipPops(channel, length);
                for (int k = 0; k < length; ++k)
                    lines.samples.popSample(channel);
            }
        }
    }
}

// A push followed by a pop, sample after sample, at a fixed delay (from none up to the
// maximum) or at a delay given for each sample.
TEST(LinearDelayLine, PushThenPopBlocksMatchSingleCalls)
{
    for (const auto& c : blockCases)
    {
        LinePair lines(c.maximumDelay, c.numChannels);
        juce::Random random(c.maximumDelay + 2);
        for (int round = 0; round < 300; ++round)
        {
            if (round == 120)
                lines.reset();
            const int length = 1 + random.nextInt(3 * c.maximumDelay + 3);
            const int channel = random.nextInt(c.numChannels);
            const auto input = noise(random, length);
            std::vector<float> output(input.size());

            if (round % 2 == 0)
            {
                const float delay =
                    round % 8 == 0 ? 0.0f : random.nextFloat() * static_cast<float>(c.maximumDelay);
                lines.setDelay(delay);
                lines.blocks.pushThenPopBlock(channel, input.data(), output.data(), length);
                for (int k = 0; k < length; ++k)
                {
                    lines.samples.pushSample(channel, input[static_cast<size_t>(k)]);
                    ASSERT_EQ(output[static_cast<size_t>(k)], lines.samples.popSample(channel))
                        << "maximum " << c.maximumDelay << " round " << round << " delay " << delay;
                }
                continue;
            }

            std::vector<float> delays(input.size());
            for (auto& delay : delays)
                delay = random.nextFloat() * static_cast<float>(c.maximumDelay + 2) - 1.0f;
            lines.blocks.pushThenPopBlock(channel, input.data(), delays.data(), output.data(),
                                          length);
            for (int k = 0; k < length; ++k)
            {
                lines.samples.setDelay(delays[static_cast<size_t>(k)]);
                lines.samples.pushSample(channel, input[static_cast<size_t>(k)]);
                ASSERT_EQ(output[static_cast<size_t>(k)], lines.samples.popSample(channel))
                    << "maximum " << c.maximumDelay << " round " << round;
            }
            ASSERT_EQ(lines.blocks.getDelay(), lines.samples.getDelay());
        }
    }
}
