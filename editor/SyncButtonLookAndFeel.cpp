#include "TBVeyrun3DAutoPannerAudioProcessorEditor.h"

#include "EmbeddedTypefaces.h"

namespace
{
const juce::Colour captionOnColour = juce::Colours::white;
const juce::Colour captionOffColour = juce::Colour::fromString("FF8a8a8a");

constexpr float indicatorSize = 10.0f;
constexpr float indicatorLineThickness = 1.0f;
constexpr float captionHeight = 14.0f;
constexpr float captionHorizontalScale = 1.1f;
// The caption starts just right of the indicator and sits a little high, level with the
// indicator's centre rather than the button's.
const juce::Point<int> captionOffset{15, -3};
constexpr float disabledCaptionOpacity = 0.5f;

juce::Font makeCaptionFont()
{
    juce::Font font(EmbeddedTypefaces::syncCaption());
    font.setHeight(captionHeight);
    font.setBold(false);
    font.setHorizontalScale(captionHorizontalScale);
    return font;
}
} // namespace

TBVeyrun3DAutoPannerAudioProcessorEditor::SyncButtonLookAndFeel::SyncButtonLookAndFeel()
{
    setColour(juce::ToggleButton::tickColourId, juce::Colours::white);
    setColour(juce::ToggleButton::tickDisabledColourId, juce::Colour::fromString("FF8a8a8a"));
    setColour(juce::ToggleButton::textColourId, juce::Colours::white);
}

void TBVeyrun3DAutoPannerAudioProcessorEditor::SyncButtonLookAndFeel::drawToggleButton(
    juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
    bool shouldDrawButtonAsDown)
{
    const float buttonHeight = static_cast<float>(button.getHeight());
    const float fontSize = juce::jmin(15.0f, buttonHeight * 0.75f);
    const float tickWidth = fontSize * 1.1f;

    drawTickBox(g, button, 0.0f, (buttonHeight - tickWidth) * 0.5f, tickWidth, tickWidth,
                button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted,
                shouldDrawButtonAsDown);

    // Read after drawTickBox, which has just stored the colour for this button's state. Both
    // toggles share this look-and-feel, and painting runs on one thread, so each caption gets
    // the colour of its own toggle.
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(makeCaptionFont());

    if (!button.isEnabled())
        g.setOpacity(disabledCaptionOpacity);

    g.drawFittedText(button.getButtonText(),
                     {captionOffset.x, captionOffset.y, button.getWidth(), button.getHeight()},
                     juce::Justification::centredLeft, 1);
}

// A 10-pixel ring whatever size the button asks for, filled when ticked.
void TBVeyrun3DAutoPannerAudioProcessorEditor::SyncButtonLookAndFeel::drawTickBox(
    juce::Graphics& g, juce::Component& component, float x, float y, float, float, bool ticked,
    bool, bool, bool)
{
    const juce::Rectangle<float> indicator(x, y, indicatorSize, indicatorSize);

    g.setColour(component.findColour(juce::ToggleButton::tickDisabledColourId));
    g.drawEllipse(indicator, indicatorLineThickness);

    if (ticked)
    {
        g.setColour(component.findColour(juce::ToggleButton::tickColourId));
        g.fillEllipse(indicator);
    }

    setColour(juce::ToggleButton::textColourId, ticked ? captionOnColour : captionOffColour);
}
