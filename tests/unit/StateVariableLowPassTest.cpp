/*
 * Runs JUCE's state-variable TPT low-pass and StateVariableLowPass side by side on the same random
 * stereo input for 6000 samples per rate and resonance pair. Each output sample must be exactly
 * equal.
 */
#include "dsp/StateVariableLowPass.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

// The inline filter must give JUCE's state-variable low-pass bit for bit: at several rates and
// resonances, on both channels, while the cut-off moves between samples, and after a reset.
TEST(StateVariableLowPass, MatchesJucesStateVariableLowPassSampleForSample)
{
    struct Case
    {
        double sampleRate;
        float resonance;
    };
    for (const auto& c :
         {Case{44100.0, 0.7f}, Case{48000.0, 0.7f}, Case{96000.0, 2.5f}, Case{22050.0, 0.3f}})
    {
        juce::dsp::StateVariableTPTFilter<float> reference;
        reference.prepare({c.sampleRate, 64, 2});
        reference.setType(juce::dsp::StateVariableTPTFilterType::lowpass);
        reference.setResonance(c.resonance);
        StateVariableLowPass filter;
        filter.prepare(c.sampleRate);
        filter.setResonance(c.resonance);

        // The seed comes from the rate, so each case is repeatable.
        juce::Random random(static_cast<juce::int64>(c.sampleRate));
        for (int n = 0; n < 6000; ++n)
        {
            if (n % 500 == 0)
            {
                // A new cut-off every 500 samples, from 20 Hz to 20 + 0.48 times the rate, e.g. up
                // to about 21188 Hz at 44.1 kHz, below half the rate.
                const auto cutoff =
                    static_cast<float>(20.0 + random.nextDouble() * 0.48 * c.sampleRate);
                reference.setCutoffFrequency(cutoff);
                filter.setCutoffFrequency(cutoff);
            }
            // The reset comes after state has built up, so both filters must clear it the same
            // way.
            if (n == 4000)
            {
                reference.reset();
                filter.reset();
            }
            for (int channel = 0; channel < 2; ++channel)
            {
                // Channels alternate sample by sample, so each filter must keep its two channels'
                // states apart.
                const float input = random.nextFloat() * 2.0f - 1.0f;
                ASSERT_EQ(filter.processSample(channel, input),
                          reference.processSample(channel, input))
                    << "rate " << c.sampleRate << " sample " << n << " channel " << channel;
            }
        }
    }
}
