#pragma once

#include "ReferenceLargeRoom.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The whole plug-in written out sample by sample, as plainly as it reads, on JUCE's own
// building blocks: the input stage, the effect engine with its large room, and the mix and
// output stages. It is slow on purpose and changes only when the sound is meant to change;
// tests hold the plug-in's output against it, so that work on speed cannot change the sound.
class ReferenceChain
{
public:
    // The 21 raw parameter values, in their own units.
    struct Parameters
    {
        float rotateFixed = 18, rotateFree = 1200, rotateSync = 1, shape = 60, space = 70,
              echoFixed = 10, echoFree = 200, echoSync = 1, gainColor = 100, gainMix = 0,
              filterFreq = 800, filterMix = 0, widthPan = 0, widthMix = 0, bendRange = 50,
              bendMix = 0, sliceTime = 50, sliceMix = 0, input = 0, mix = 100, output = 0;
    };

    ReferenceChain(double sampleRate, int numChannels);

    // One block as the processor's processBlock handles it, with the parameters of the block.
    void process(juce::AudioBuffer<float>& buffer, const Parameters& parameters, float tempo,
                 bool playing);

private:
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    void resetEngine();
    void processEngine(juce::AudioBuffer<float>& buffer, float tempo, bool playing);
    float channelSample(int channel, float left, float right, float roomSample);
    float mixAmount(float mix) const;

    double sampleRate;
    int numChannels;
    Parameters p;

    float bpm = 120.0f;
    double phase = 0.0, increment = 0.0, triangle = 0.0;
    bool restartOnPlay = false;
    ReferenceLargeRoom room;
    juce::AudioBuffer<float> roomBuffer, wet;
    Line echo, width, bend;
    juce::dsp::StateVariableTPTFilter<float> lowPass;
    int sliceCounter = 0;
    bool sliceMuted = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> slice;
    float gainAmount = 0, widthAmount = 0, sliceAmount = 0, filterAmount = 0, bendSweep = 0;
};
