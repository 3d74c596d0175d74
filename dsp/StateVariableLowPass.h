#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

// The low-pass output of juce::dsp::StateVariableTPTFilter<float>, with the same design and the
// same arithmetic sample for sample, for two channels. It is defined in the header so that the
// per-sample recursion inlines into the loop that runs it; JUCE's is compiled out of line.
// A state-variable structure lets the cut-off move from one sample to the next without a burst.
class StateVariableLowPass
{
public:
    static constexpr int numChannels = 2;

    StateVariableLowPass() { updateCoefficients(); }

    void prepare(double newSampleRate)
    {
        sampleRate = newSampleRate;
        reset();
        updateCoefficients();
    }

    void reset() noexcept
    {
        s1 = {};
        s2 = {};
    }

    // The cut-off must lie below half the sample rate.
    void setCutoffFrequency(float frequency)
    {
        cutoffFrequency = frequency;
        updateCoefficients();
    }

    void setResonance(float newResonance)
    {
        resonance = newResonance;
        updateCoefficients();
    }

    float processSample(int channel, float input) noexcept
    {
        auto& ls1 = s1[static_cast<size_t>(channel)];
        auto& ls2 = s2[static_cast<size_t>(channel)];

        const float yHP = h * (input - ls1 * (g + R2) - ls2);

        const float yBP = yHP * g + ls1;
        ls1 = yHP * g + yBP;

        const float yLP = yBP * g + ls2;
        ls2 = yBP * g + yLP;
        return yLP;
    }

private:
    // The mixed float and double arithmetic is JUCE's, kept so the coefficients come out equal.
    void updateCoefficients()
    {
        g = static_cast<float>(
            std::tan(juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        R2 = static_cast<float>(1.0 / resonance);
        h = static_cast<float>(1.0 / (1.0 + R2 * g + g * g));
    }

    double sampleRate = 44100.0;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float>(1.0 / std::sqrt(2.0));
    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    std::array<float, numChannels> s1{}, s2{};
};
