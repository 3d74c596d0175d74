#pragma once

#include "dsp/ReverbSettings.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The large room's network written out plainly, a sample at a time on JUCE's delay lines and
// low-pass, for tests to hold the room against: however the room is made fast, it must sound
// sample for sample as this does.
class ReferenceLargeRoom
{
public:
    // `settings` as handed to the room, with the size still to be scaled as the room does.
    ReferenceLargeRoom(double sampleRate, int numChannels, const ReverbSettings& settings);

    void reset();
    void process(juce::AudioBuffer<float>& buffer);

private:
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    float allpass(int line, int channel, double gain, float input);
    float delay(int line, int channel, float input);
    void setDelay(int line, float delayInSamples);
    void modulate(int line, double lfoValue);
    float network(int channel, float input, double lfo, double quarterLfo);

    double sampleRate;
    int numChannels;
    ReverbSettings settings;
    std::vector<Line> lines;
    std::vector<float> baseDelays;
    juce::dsp::FirstOrderTPTFilter<float> lowPass;
    bool damping = true;
    std::array<double, 2> lfoPhase{};
    std::array<float, 2> feedback{};
};
