#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A float parameter that behaves exactly as JUCE's AudioParameterFloat (range, snapping,
// texts, steps, default), except that it ignores a value that is not a number. Hosts hand
// their normalised values on unchecked, and the range's clamp lets NaN through: one broken
// automation lane would otherwise leave the parameter, and everything that reads it, at NaN.
// Infinities and values beyond 0..1 still act as the nearest end of the range.
//
// JUCE's class keeps its setValue private, so this one holds an AudioParameterFloat of its own
// and forwards to it through the public parameter interface.
class NanIgnoringParameter : public juce::RangedAudioParameter
{
public:
    NanIgnoringParameter(const juce::ParameterID& parameterID, const juce::String& name,
                         juce::NormalisableRange<float> range, float defaultValue,
                         const juce::AudioParameterFloatAttributes& attributes = {});

    // The current value in the parameter's own unit.
    float get() const noexcept { return values.get(); }

    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    float getValue() const override;
    // Keeps the current value when `newValue` is NaN.
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText(float normalisedValue, int maximumLength) const override;
    float getValueForText(const juce::String& text) const override;

private:
    const juce::AudioProcessorParameter& asParameter() const noexcept { return values; }
    juce::AudioProcessorParameter& asParameter() noexcept { return values; }

    // Holds the value and does every conversion; never attached to a processor.
    juce::AudioParameterFloat values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NanIgnoringParameter)
};
