#pragma once

#include <juce_dsp/juce_dsp.h>

// The one-pole low-pass in a room's feedback path. The filter is only stable for a cutoff
// below half the sample rate, and as the cutoff approaches that limit it passes its input
// unchanged. A cutoff at or beyond the limit (or NaN) therefore means no damping: the input
// passes straight through, rather than into a state that grows without bound.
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
        return damping ? filter.processSample(channel, input) : input;
    }

private:
    static bool filterIsStableAt(float cutoff, double sampleRate);

    juce::dsp::FirstOrderTPTFilter<float> filter;
    double sampleRate = 44100.0;
    bool damping = true;
};
