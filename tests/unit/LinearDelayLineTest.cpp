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
