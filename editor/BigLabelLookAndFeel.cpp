/*
 * Gives the caption labels white text with a transparent outline, background and editing outline,
 * so only the text shows over the skin.
 */
#include "TBVeyrun3DAutoPannerAudioProcessorEditor.h"

TBVeyrun3DAutoPannerAudioProcessorEditor::BigLabelLookAndFeel::BigLabelLookAndFeel()
{
    setColour(juce::Label::textColourId, juce::Colours::white);
    setColour(juce::Label::outlineColourId, juce::Colours::transparentWhite);
    setColour(juce::Label::backgroundColourId, juce::Colours::transparentWhite);
    setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::transparentWhite);
}
