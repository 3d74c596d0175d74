#include "ControlPicture.h"

#include "editor/TBVeyrun3DAutoPannerAudioProcessorEditor.h"

#include <gtest/gtest.h>

using Editor = TBVeyrun3DAutoPannerAudioProcessorEditor;

namespace
{
const juce::Colour grey{0xff8a8a8a};

// The indicator lies in the first 11 columns; the caption starts at column 15.
juce::Rectangle<int> indicatorArea(const ControlPicture& picture)
{
    return {0, 0, 11, picture.height()};
}

juce::Rectangle<int> captionArea(const ControlPicture& picture)
{
    return {13, 0, picture.width() - 13, picture.height()};
}

// Two "Sync" toggles of the window's size sharing one look-and-feel, as the editor's do.
class SyncButtonTest : public ::testing::Test
{
protected:
    SyncButtonTest()
    {
        for (auto* toggle : {&first, &second})
        {
            toggle->setButtonText("Sync");
            toggle->setLookAndFeel(&lookAndFeel);
            toggle->setSize(50, 20);
        }
    }

    ~SyncButtonTest() override
    {
        first.setLookAndFeel(nullptr);
        second.setLookAndFeel(nullptr);
    }

    static void setOn(juce::ToggleButton& toggle, bool on)
    {
        toggle.setToggleState(on, juce::dontSendNotification);
    }

    Editor::SyncButtonLookAndFeel lookAndFeel;
    juce::ToggleButton first, second;
};

TEST_F(SyncButtonTest, OnShowsAWhiteDiscAndCaptionOffAGreyRingAndCaption)
{
    setOn(first, true);
    const ControlPicture on(first);
    EXPECT_TRUE(nearlyEqual(on.mostOpaqueColour(indicatorArea(on)), juce::Colours::white));
    EXPECT_EQ(on.coverageAt(5, 6), 1.0f);
    EXPECT_TRUE(nearlyEqual(on.mostOpaqueColour(captionArea(on)), juce::Colours::white));

    setOn(first, false);
    const ControlPicture off(first);
    EXPECT_TRUE(nearlyEqual(off.mostOpaqueColour(indicatorArea(off)), grey));
    EXPECT_EQ(off.coverageAt(5, 6), 0.0f);
    EXPECT_TRUE(nearlyEqual(off.mostOpaqueColour(captionArea(off)), grey));
}

// Each toggle's caption takes the colour of its own state, not that of whichever toggle
// painted last.
TEST_F(SyncButtonTest, PaintingTheOtherToggleInBetweenLeavesTheCaptionColour)
{
    for (const bool firstOn : {true, false})
    {
        SCOPED_TRACE(firstOn);
        setOn(first, firstOn);
        setOn(second, !firstOn);
        const auto firstCaption = firstOn ? juce::Colours::white : grey;
        const auto secondCaption = firstOn ? grey : juce::Colours::white;

        const ControlPicture firstPicture(first);
        const ControlPicture secondPicture(second);
        const ControlPicture firstAgain(first);
        EXPECT_TRUE(
            nearlyEqual(firstPicture.mostOpaqueColour(captionArea(firstPicture)), firstCaption));
        EXPECT_TRUE(
            nearlyEqual(secondPicture.mostOpaqueColour(captionArea(secondPicture)), secondCaption));
        EXPECT_TRUE(firstAgain.sameAs(firstPicture));
    }
}

TEST_F(SyncButtonTest, CaptionColourSetOnTheToggleWins)
{
    first.setColour(juce::ToggleButton::textColourId, juce::Colours::red);
    for (const bool on : {true, false})
    {
        setOn(first, on);
        const ControlPicture picture(first);
        EXPECT_TRUE(nearlyEqual(picture.mostOpaqueColour(captionArea(picture)), juce::Colours::red))
            << on;
    }
}

TEST_F(SyncButtonTest, DisabledToggleDrawsItsIndicatorAlikeAndItsCaptionAtHalfOpacity)
{
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        setOn(first, on);
        first.setEnabled(true);
        const ControlPicture enabled(first);
        first.setEnabled(false);
        const ControlPicture disabled(first);

        for (int y = 0; y < enabled.height(); ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(disabled.colourAt(x, y), enabled.colourAt(x, y)) << x << ", " << y;

        const auto caption = captionArea(enabled);
        EXPECT_NEAR(disabled.coveredArea(caption), 0.5f * enabled.coveredArea(caption), 0.5f);
        EXPECT_NEAR(disabled.mostOpaqueColour(caption).getFloatAlpha(),
                    0.5f * enabled.mostOpaqueColour(caption).getFloatAlpha(), 0.01f);
    }
}

// The caption starts 15 pixels in, right of the indicator, and is centred on y = 7 rather than
// on the button's middle, level with the indicator's centre at y = 6.75.
TEST_F(SyncButtonTest, CaptionSitsRightOfTheIndicatorLevelWithIt)
{
    setOn(first, true);
    const ControlPicture picture(first);
    const auto caption = captionArea(picture);

    int firstInkedColumn = -1;
    for (int x = caption.getX(); x < caption.getRight() && firstInkedColumn < 0; ++x)
        if (picture.coveredArea({x, 0, 1, picture.height()}) > 0.3f)
            firstInkedColumn = x;
    EXPECT_GE(firstInkedColumn, 15);
    EXPECT_LE(firstInkedColumn, 17);

    // "Sync" reaches from its capitals down to the tail of its y; the ink is centred near the
    // line's middle and well above the button's.
    const auto inkCentre = picture.centreOfCoverage(caption);
    EXPECT_GT(inkCentre.y, 6.0f);
    EXPECT_LT(inkCentre.y, 8.5f);
}

struct IndicatorCase
{
    int height;
    float top; // where the 10-pixel indicator starts
};

void PrintTo(const IndicatorCase& c, std::ostream* os)
{
    *os << c.height << " pixels high";
}

class SyncIndicatorTest : public SyncButtonTest, public ::testing::WithParamInterface<IndicatorCase>
{
};

// The indicator is a 10-pixel disc at x = 0, centred in the height of the tick box that V4
// would draw (a tenth more than the font size, the font size being three quarters of the
// height but at most 15).
TEST_P(SyncIndicatorTest, IndicatorIsA10PixelDiscAtTheLeftEdge)
{
    const auto& c = GetParam();
    first.setButtonText({});
    first.setSize(50, c.height);
    setOn(first, true);
    const ControlPicture picture(first);

    const auto centre = picture.centreOfCoverage();
    EXPECT_NEAR(centre.x, 5.0f, 0.1f);
    EXPECT_NEAR(centre.y, c.top + 5.0f, 0.05f);
    // A disc 10 across with the outer half of its 1-pixel ring around it.
    EXPECT_NEAR(picture.coveredArea({5, 0, 1, c.height}), 10.9f, 0.2f);
    const int middleRow = static_cast<int>(c.top + 5.0f);
    EXPECT_NEAR(picture.coveredArea({0, middleRow, 11, 1}), 10.4f, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Heights, SyncIndicatorTest,
                         ::testing::Values(IndicatorCase{12, 1.05f}, IndicatorCase{20, 1.75f},
                                           IndicatorCase{40, 11.75f}),
                         [](const auto& info) { return std::to_string(info.param.height); });
} // namespace
