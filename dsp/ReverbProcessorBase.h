#pragma once

#include "ReverbSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// A room reverb. Its output is fully wet: process replaces every sample of the block by the
// room's signal and mixes none of the input back.
class ReverbProcessorBase
{
public:
    virtual ~ReverbProcessorBase() = default;

    // Sizes the room for the given sample rate and channel count, then clears it.
    virtual void prepare(const juce::dsp::ProcessSpec& spec) = 0;

    // Replaces the block by the room's output. No room reads the MIDI buffer.
    virtual void process(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    // Clears the stored signal.
    virtual void reset() = 0;

    virtual const ReverbSettings& getSettings() const = 0;
    virtual void setSettings(const ReverbSettings& newSettings) = 0;
};
