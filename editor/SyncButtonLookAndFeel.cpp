#include "TBVeyrun3DAutoPannerAudioProcessorEditor.h"

TBVeyrun3DAutoPannerAudioProcessorEditor::SyncButtonLookAndFeel::SyncButtonLookAndFeel()
{
    setColour(juce::ToggleButton::tickColourId, juce::Colours::white);
    setColour(juce::ToggleButton::tickDisabledColourId, juce::Colour::fromString("FF8a8a8a"));
    setColour(juce::ToggleButton::textColourId, juce::Colours::white);
}
