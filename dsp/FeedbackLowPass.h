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
        return damping ? step(state[static_cast<size_t>(channel)], input) : input;
    }

    // The filter over a block of one channel, each input first weakened by `inputGain`.
    void process(int channel, float inputGain, const float* input, float* output, int numSamples)
    {
        if (!damping)
        {
            for (int n = 0; n < numSamples; ++n)
                output[n] = inputGain * input[n];
            return;
        }

        // The state stays in a local across the block, out of the reach of the output writes.
        float s = state[static_cast<size_t>(channel)];
        for (int n = 0; n < numSamples; ++n)
            output[n] = step(s, inputGain * input[n]);
        state[static_cast<size_t>(channel)] = s;
    }

    // The same over a block of both channels of a stereo room: their recursions are
    // independent, and one loop runs them side by side.
    void processStereo(float inputGain, const float* input0, const float* input1, float* output0,
                       float* output1, int numSamples)
    {
        if (!damping)
        {
            process(0, inputGain, input0, output0, numSamples);
            process(1, inputGain, input1, output1, numSamples);
            return;
        }

        float s0 = state[0], s1 = state[1];
        for (int n = 0; n < numSamples; ++n)
        {
            output0[n] = step(s0, inputGain * input0[n]);
            output1[n] = step(s1, inputGain * input1[n]);
        }
        state[0] = s0;
        state[1] = s1;
    }

private:
    // One step of the recursion on the state `s`.
    float step(float& s, float input) const noexcept
    {
        const float v = gain * (input - s);
        const float output = v + s;
        s = output + v;
        return output;
    }

    // The filter's gain G = g / (1 + g), with g = tan(pi x cutoff / sampleRate).
    static float gainFor(float cutoff, double sampleRate);
    static bool filterIsStableAt(float cutoff, double sampleRate);

    std::vector<float> state;
    float gain = 0.0f;
    double sampleRate = 44100.0;
    bool damping = true;
};
