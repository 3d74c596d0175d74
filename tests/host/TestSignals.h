#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Signals and checks shared by the in-process tests and the tests of the built bundle.
namespace TestSignals
{
// Uniform noise in [-0.8, 0.8], the same for the same seed.
inline juce::AudioBuffer<float> makeNoise(int numChannels, int numSamples, int seed = 1)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    juce::Random random(seed);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(channel, i, random.nextFloat() * 1.6f - 0.8f);
    return buffer;
}

// True when every sample is a finite number no further than `limit` from zero.
inline bool allFiniteWithin(const juce::AudioBuffer<float>& buffer,
                            float limit = std::numeric_limits<float>::max())
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float sample = buffer.getSample(channel, i);
            if (!std::isfinite(sample) || std::abs(sample) > limit)
                return false;
        }
    return true;
}
} // namespace TestSignals
