/*
 * Implements a float parameter whose every override forwards to an inner AudioParameterFloat
 * through that float's public AudioProcessorParameter interface. setValue is the only override
 * that adds its own step, a NaN check.
 */
#include "NanIgnoringParameter.h"

#include <cmath>

// The base and the inner float receive the same ID, name and attributes, and the inner float also
// receives the range and default. As a result, texts, steps and defaults agree whichever object is
// asked.
NanIgnoringParameter::NanIgnoringParameter(const juce::ParameterID& parameterID,
                                           const juce::String& name,
                                           juce::NormalisableRange<float> range, float defaultValue,
                                           const juce::AudioParameterFloatAttributes& attributes)
    : juce::RangedAudioParameter(parameterID, name,
                                 attributes.getAudioProcessorParameterWithIDAttributes()),
      values(parameterID, name, range, defaultValue, attributes)
{
}

const juce::NormalisableRange<float>& NanIgnoringParameter::getNormalisableRange() const
{
    return values.getNormalisableRange();
}

float NanIgnoringParameter::getValue() const
{
    return asParameter().getValue();
}

void NanIgnoringParameter::setValue(float newValue)
{
    // A NaN leaves the inner value untouched. Any other value, infinities included, goes to the
    // inner float unchanged.
    if (std::isnan(newValue))
        return;
    asParameter().setValue(newValue);
}

float NanIgnoringParameter::getDefaultValue() const
{
    return asParameter().getDefaultValue();
}

int NanIgnoringParameter::getNumSteps() const
{
    return asParameter().getNumSteps();
}

juce::String NanIgnoringParameter::getText(float normalisedValue, int maximumLength) const
{
    return asParameter().getText(normalisedValue, maximumLength);
}

float NanIgnoringParameter::getValueForText(const juce::String& text) const
{
    return asParameter().getValueForText(text);
}
