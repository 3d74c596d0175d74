/*
 * Forwards to V4's layout unchanged, so the inset comes from whichever subclass's
 * getSliderThumbRadius applies.
 */
#include "EditorSliderLookAndFeel.h"

juce::Slider::SliderLayout EditorSliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    return juce::LookAndFeel_V4::getSliderLayout(slider);
}
