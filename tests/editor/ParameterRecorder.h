#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Records what a parameter tells its listeners: gestures and values, in order.
class ParameterRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder(juce::AudioProcessorParameter& watched);
    ~ParameterRecorder() override;

    void parameterValueChanged(int, float value) override;
    void parameterGestureChanged(int, bool starting) override;

    juce::StringArray events;

private:
    juce::AudioProcessorParameter& parameter;
};
