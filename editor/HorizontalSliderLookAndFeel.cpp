#include "TBVeyrun3DAutoPannerAudioProcessorEditor.h"

TBVeyrun3DAutoPannerAudioProcessorEditor::HorizontalSliderLookAndFeel::HorizontalSliderLookAndFeel()
{
    setColour(juce::Slider::thumbColourId, juce::Colours::white);
    setColour(juce::Slider::backgroundColourId, juce::Colour::fromString("FF8a8a8a"));
}
