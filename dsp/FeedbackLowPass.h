#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The one-pole low-pass in a room's feedback path: a topology-preserving (TPT) low-pass, the
// recursion of juce::dsp::FirstOrderTPTFilter written out so that it inlines into the room's
// sample loop. The filter is only stable for a cutoff below half the sample rate, and as the
// cutoff approaches that limit it passes its input unchanged. A cutoff at or beyond the limit
// (or NaN) therefore means no damping: the input passes straight through, rather than into a
// state that grows without bound.
class FeedbackLowPass
{
public:
    FeedbackLowPass();

    void prepare(const juce::dsp::ProcessSpec& spec);
    void reset();

    void setCutoffFrequency(float cutoff);
    bool isDamping() const noexcept { return damping; }

    float processSample(int channel, float input)
    {
        if (!damping)
            return input;

        auto& s = state[static_cast<size_t>(channel)];
        const float v = gain * (input - s);
        const float output = v + s;
        s = output + v;
        return output;
    }

private:
    // The filter's gain G = g / (1 + g), with g = tan(pi x cutoff / sampleRate).
    static float gainFor(float cutoff, double sampleRate);
    static bool filterIsStableAt(float cutoff, double sampleRate);

    std::vector<float> state;
    float gain = 0.0f;
    double sampleRate = 44100.0;
    bool damping = true;
};
