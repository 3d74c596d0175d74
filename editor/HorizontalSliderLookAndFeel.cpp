/*
 * Draws the bottom strip's linear sliders. Each gets a thin grey line across its full length, a
 * line in the track colour from the start (or from the low end, for range styles) up to the value,
 * and a round thumb sized by getSliderThumbRadius. Bar styles get a filled rectangle instead. Two-
 * and three-value styles also get V4's end pointers through drawPointer. The free helpers take the
 * look-and-feel and the slider they need as arguments, so the member methods follow V4's code
 * closely.
 */
#include "TBVeyrun3DAutoPannerAudioProcessorEditor.h"

namespace
{
// A thin line suits the narrow strip at the window's bottom better than V4's track, which
// grows to a quarter of the slider's height.
constexpr float trackWidth = 2.0f;
// Returned as the thumb radius. drawLinearSlider uses it as the thumb's diameter, and V4's layout
// insets each end by it, so a 178-pixel slider leaves 148 pixels for the value.
constexpr int thumbRadius = 15;

// drawLinearSlider draws end pointers for both range styles, but a thumb only for the three-value
// one.
bool hasTwoValues(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::TwoValueVertical || style == juce::Slider::TwoValueHorizontal;
}

bool hasThreeValues(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::ThreeValueVertical || style == juce::Slider::ThreeValueHorizontal;
}

void strokeTrack(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
{
    juce::Path track;
    track.startNewSubPath(from);
    track.lineTo(to);
    // Rounded caps extend each end by half the width, so the 2-pixel line reaches 1 pixel past
    // both of its endpoints.
    g.strokePath(track, {trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded});
}

// Fills from the slider's start to the current position in the track colour. Horizontally, x 16,
// sliderPos 100 and height 15 give a rectangle 84 wide and 14 high at y + 0.5.
void fillBar(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
             juce::Slider& slider)
{
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    g.fillRect(slider.isHorizontal()
                   ? juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(y) + 0.5f,
                                            sliderPos - static_cast<float>(x),
                                            static_cast<float>(height) - 1.0f)
                   : juce::Rectangle<float>(
                         static_cast<float>(x) + 0.5f, sliderPos, static_cast<float>(width) - 1.0f,
                         static_cast<float>(y) + (static_cast<float>(height) - sliderPos)));
}

// The two end pointers of the two- and three-value styles, sized from the track.
void drawRangePointers(juce::LookAndFeel_V4& lookAndFeel, juce::Graphics& g, int x, int y,
                       int width, int height, float minSliderPos, float maxSliderPos,
                       juce::Slider& slider)
{
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto fw = static_cast<float>(width);
    const auto fh = static_cast<float>(height);
    // With the 2-pixel track, each pointer is 4 pixels.
    const float pointerSize = trackWidth * 2.0f;
    const auto colour = slider.findColour(juce::Slider::thumbColourId);
    // The inset is the track width unless the slider is thin across: a 15-pixel-high horizontal
    // slider gives min(2, 6) = 2, while a 4-pixel one gives min(2, 1.6) = 1.6.
    const float inset = juce::jmin(trackWidth, (slider.isHorizontal() ? fh : fw) * 0.4f);

    if (slider.isHorizontal())
    {
        // The low pointer sits above the centre line, kept at or below y 0, and the high one sits
        // below it. The last argument sets the way drawPointer turns each pointer.
        lookAndFeel.drawPointer(g, minSliderPos - inset,
                                juce::jmax(0.0f, fy + fh * 0.5f - pointerSize), pointerSize, colour,
                                2);
        lookAndFeel.drawPointer(g, maxSliderPos - trackWidth,
                                juce::jmin(fy + fh - pointerSize, fy + fh * 0.5f), pointerSize,
                                colour, 4);
    }
    else
    {
        lookAndFeel.drawPointer(g, juce::jmax(0.0f, fx + fw * 0.5f - pointerSize),
                                minSliderPos - trackWidth, pointerSize, colour, 1);
        lookAndFeel.drawPointer(g, juce::jmin(fx + fw - pointerSize, fx + fw * 0.5f),
                                maxSliderPos - inset, pointerSize, colour, 3);
    }
}
} // namespace

// The background line is grey. The editor then sets thumb and track to white on each slider
// itself.
TBVeyrun3DAutoPannerAudioProcessorEditor::HorizontalSliderLookAndFeel::HorizontalSliderLookAndFeel()
{
    setColour(juce::Slider::thumbColourId, juce::Colours::white);
    setColour(juce::Slider::backgroundColourId, juce::Colour::fromString("FF8a8a8a"));
}

// V4's linear drawing, step for step, with the fixed track width in every place V4 derives
// from its own.
void TBVeyrun3DAutoPannerAudioProcessorEditor::HorizontalSliderLookAndFeel::drawLinearSlider(
    juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
    float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (slider.isBar())
    {
        // JUCE 7's slider draws the bar's outline itself once this returns.
        fillBar(g, x, y, width, height, sliderPos, slider);
        return;
    }

    const bool twoValues = hasTwoValues(style);
    const bool threeValues = hasThreeValues(style);
    const bool horizontal = slider.isHorizontal();
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto fw = static_cast<float>(width);
    const auto fh = static_cast<float>(height);

    // The background line runs through the centre across the slider: left to right when
    // horizontal, bottom to top when vertical, so a vertical slider's values grow upward.
    const juce::Point<float> startPoint(horizontal ? fx : fx + fw * 0.5f,
                                        horizontal ? fy + fh * 0.5f : fy + fh);
    const juce::Point<float> endPoint(horizontal ? fx + fw : startPoint.x,
                                      horizontal ? startPoint.y : fy);

    g.setColour(slider.findColour(juce::Slider::backgroundColourId));
    strokeTrack(g, startPoint, endPoint);

    juce::Point<float> minPoint, maxPoint, thumbPoint;
    if (twoValues || threeValues)
    {
        // As in V4, the range styles measure their cross position from the slider's area
        // origin rather than from x and y.
        minPoint = {horizontal ? minSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : minSliderPos};
        if (threeValues)
            thumbPoint = {horizontal ? sliderPos : fw * 0.5f, horizontal ? fh * 0.5f : sliderPos};
        maxPoint = {horizontal ? maxSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : maxSliderPos};
    }
    else
    {
        // Single-value styles fill from the start of the line to the thumb at sliderPos.
        minPoint = startPoint;
        maxPoint = {horizontal ? sliderPos : fx + fw * 0.5f,
                    horizontal ? fy + fh * 0.5f : sliderPos};
    }

    // withCentre puts the circle on the value point, so at either end half of it lies in the inset
    // that V4's layout leaves.
    const auto thumbWidth = static_cast<float>(getSliderThumbRadius(slider));

    g.setColour(slider.findColour(juce::Slider::trackColourId));
    // In three-value styles the value line stops at the middle thumb, not at the high end.
    strokeTrack(g, minPoint, threeValues ? thumbPoint : maxPoint);

    // Two-value styles have no middle thumb; their values show only through the two pointers.
    if (!twoValues)
    {
        g.setColour(slider.findColour(juce::Slider::thumbColourId));
        g.fillEllipse(juce::Rectangle<float>(thumbWidth, thumbWidth)
                          .withCentre(threeValues ? thumbPoint : maxPoint));
    }

    if (twoValues || threeValues)
        drawRangePointers(*this, g, x, y, width, height, minSliderPos, maxSliderPos, slider);
}

// The thumb's diameter as V4 draws it, and the inset at each end of the slider's area.
int TBVeyrun3DAutoPannerAudioProcessorEditor::HorizontalSliderLookAndFeel::getSliderThumbRadius(
    juce::Slider&)
{
    return thumbRadius;
}
