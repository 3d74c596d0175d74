#include "TBVeyrun3DAutoPannerAudioProcessorEditor.h"

namespace
{
// The pointer's proportions, relative to its length.
constexpr float pointerLengthOfRadius = 0.85f;
constexpr double pointerThickness = 0.1;
constexpr double pointerVisibleLength = 0.95;
// The pointer starts this far out from the pivot, clear of the knob's centre.
constexpr double pointerGap = 2.8;
constexpr float pointerCornerSize = 0.2f;
// The skin's small knobs sit one pixel lower than the slider's centre.
constexpr float pivotDrop = 1.0f;

// A bar pointing straight up from the origin, with rounded corners.
juce::Path makeUprightPointer(float length)
{
    const double thickness = pointerThickness * length;
    juce::Path pointer;
    pointer.addRoundedRectangle(
        static_cast<float>(-thickness * 0.5), static_cast<float>(-length - pointerGap),
        static_cast<float>(thickness), static_cast<float>(pointerVisibleLength * length),
        pointerCornerSize, pointerCornerSize, true, true, true, true);
    return pointer;
}
} // namespace

TBVeyrun3DAutoPannerAudioProcessorEditor::SmallRotarySliderLookAndFeel::
    SmallRotarySliderLookAndFeel()
{
    setColour(juce::Slider::thumbColourId, juce::Colours::white);
    setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentWhite);
    setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::transparentWhite);
}

// The pointer is white whatever the slider's colours and whether or not it is enabled: it has
// to read against every part of the skin.
void TBVeyrun3DAutoPannerAudioProcessorEditor::SmallRotarySliderLookAndFeel::drawRotarySlider(
    juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
    float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // Whole-pixel half sizes keep the pointer's length the same on odd and even sized knobs.
    const double radius = juce::jmin(width / 2, height / 2);
    const auto length = static_cast<float>(radius * pointerLengthOfRadius);
    const float angle =
        (rotaryEndAngle - rotaryStartAngle) * sliderPosProportional + rotaryStartAngle;

    auto pointer = makeUprightPointer(length);
    pointer.applyTransform(juce::AffineTransform::rotation(angle).translated(
        static_cast<float>(x) + static_cast<float>(width) * 0.5f,
        static_cast<float>(y) + static_cast<float>(height) * 0.5f + pivotDrop));

    g.setColour(juce::Colours::white);
    g.fillPath(pointer);
}
