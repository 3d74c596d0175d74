#pragma once

#include "TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a built VST3 bundle the way a DAW does, through JUCE's VST3 hosting, and drives it:
// bus layouts, parameters, processing with its own play head, and state.
class VST3TestHost
{
public:
    // Throws std::runtime_error when the bundle cannot be loaded.
    explicit VST3TestHost(const juce::File& bundle = builtBundle());
    ~VST3TestHost();

    static juce::File builtBundle();

    juce::AudioPluginInstance& plugin() noexcept { return *instance; }
    TestPlayHead& playHead() noexcept { return transport; }

    // Asks the plug-in for a layout with the given main input and output sets.
    bool setLayout(const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);

    void prepare(double sampleRate, int blockSize);
    void process(juce::AudioBuffer<float>& buffer);

    // The plug-in's parameter whose host name is `name`, or null.
    juce::AudioProcessorParameter* parameter(const juce::String& name) const;
    void setParameter(const juce::String& name, float normalisedValue);

    juce::MemoryBlock saveState();
    void restoreState(const juce::MemoryBlock& state);

private:
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    TestPlayHead transport;
    juce::MidiBuffer midi;
    bool prepared = false;
};
