#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor's three slider look-and-feels have in common: the slider's area is V4's
// layout, which insets a linear slider by the thumb radius of the look-and-feel that draws it,
// so a thumb at either end stays inside the slider's bounds.
class EditorSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;
};
