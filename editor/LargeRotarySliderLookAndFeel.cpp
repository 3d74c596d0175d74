#include "TBVeyrun3DAutoPannerAudioProcessorEditor.h"

TBVeyrun3DAutoPannerAudioProcessorEditor::LargeRotarySliderLookAndFeel::
    LargeRotarySliderLookAndFeel()
{
    setColour(juce::Slider::thumbColourId, juce::Colours::white);
    setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentWhite);
    setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::transparentWhite);
}
