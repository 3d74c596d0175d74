#include "ControlPicture.h"

#include "editor/TBVeyrun3DAutoPannerAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <cmath>

using Editor = TBVeyrun3DAutoPannerAudioProcessorEditor;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour grey{0xff8a8a8a};

// A slider as the editor sets one up, drawn by the given look-and-feel: no text box, range 0
// to 1.
class StyledSlider
{
public:
    StyledSlider(juce::LookAndFeel& lookAndFeel, juce::Slider::SliderStyle style, int width,
                 int height)
    {
        slider.setSliderStyle(style);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 40, 80);
        slider.setLookAndFeel(&lookAndFeel);
        slider.setRange(0.0, 1.0);
        slider.setSize(width, height);
    }
    ~StyledSlider() { slider.setLookAndFeel(nullptr); }

    juce::Slider slider;
};

// The small pointer's far and near ends, in pixels from the pivot, for a half size r.
float pointerOuterReach(float r)
{
    return static_cast<float>(r * 0.85f + 2.8);
}
float pointerInnerReach(float r)
{
    return static_cast<float>(0.05 * r * 0.85f + 2.8);
}

struct SmallRotaryCase
{
    const char* name;
    int width, height;
    float startAngle, endAngle, position;
    juce::Point<float> pivot;
    float pointerAngle; // 0 is straight up, clockwise on screen
    float halfSize;
};

void PrintTo(const SmallRotaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmallRotaryPointerTest : public ::testing::TestWithParam<SmallRotaryCase>
{
protected:
    Editor::SmallRotarySliderLookAndFeel lookAndFeel;
};

// The pointer is a bar along its angle, from just outside the pivot to 85 % of the half size
// (plus the gap) out; its middle and its area show where it points and how long it is.
TEST_P(SmallRotaryPointerTest, PointsAlongItsAngleFromAPivotOnePixelBelowTheCentre)
{
    const auto& c = GetParam();
    StyledSlider rotary(lookAndFeel, juce::Slider::RotaryVerticalDrag, c.width, c.height);
    rotary.slider.setRotaryParameters(c.startAngle, c.endAngle, true);
    rotary.slider.setValue(c.position, juce::dontSendNotification);
    const ControlPicture picture(rotary.slider);

    const float length = c.halfSize * 0.85f;
    const float middleReach = (pointerOuterReach(c.halfSize) + pointerInnerReach(c.halfSize)) / 2;
    const juce::Point<float> expectedMiddle(c.pivot.x + middleReach * std::sin(c.pointerAngle),
                                            c.pivot.y - middleReach * std::cos(c.pointerAngle));
    const auto middle = picture.centreOfCoverage();
    EXPECT_NEAR(middle.x, expectedMiddle.x, 0.05f);
    EXPECT_NEAR(middle.y, expectedMiddle.y, 0.05f);
    EXPECT_NEAR(picture.coveredArea(), (0.1f * length) * (0.95f * length), 0.4f);
    EXPECT_TRUE(picture.drawsOnlyIn(juce::Colours::white));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SmallRotaryPointerTest,
    ::testing::Values(
        // The editor's knobs keep JUCE's rotary arc, from 1.2 pi to 2.8 pi.
        SmallRotaryCase{
            "AtItsStart", 37, 37, 1.2f * pi, 2.8f * pi, 0.0f, {18.5f, 19.5f}, 1.2f * pi, 18.0f},
        SmallRotaryCase{
            "AtItsEnd", 37, 37, 1.2f * pi, 2.8f * pi, 1.0f, {18.5f, 19.5f}, 2.8f * pi, 18.0f},
        SmallRotaryCase{
            "HalfWayUp", 37, 37, 1.2f * pi, 2.8f * pi, 0.5f, {18.5f, 19.5f}, 2.0f * pi, 18.0f},
        // The half size comes from the smaller side, whichever it is.
        SmallRotaryCase{
            "UprightOnATallArea", 36, 50, 0.0f, 2.0f * pi, 0.0f, {18.0f, 26.0f}, 0.0f, 18.0f},
        SmallRotaryCase{"PointingRightOnAWideArea",
                        50,
                        36,
                        0.0f,
                        2.0f * pi,
                        0.25f,
                        {25.0f, 19.0f},
                        0.5f * pi,
                        18.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmallRotaryLookAndFeelTest, PointerStaysWhiteWhateverColoursAreSetOrWhenDisabled)
{
    Editor::SmallRotarySliderLookAndFeel lookAndFeel;
    StyledSlider plain(lookAndFeel, juce::Slider::RotaryVerticalDrag, 37, 37);
    plain.slider.setValue(0.3, juce::dontSendNotification);
    const ControlPicture expected(plain.slider);

    StyledSlider coloured(lookAndFeel, juce::Slider::RotaryVerticalDrag, 37, 37);
    coloured.slider.setValue(0.3, juce::dontSendNotification);
    for (const int id : {juce::Slider::thumbColourId, juce::Slider::rotarySliderFillColourId,
                         juce::Slider::rotarySliderOutlineColourId, juce::Slider::trackColourId,
                         juce::Slider::backgroundColourId})
        coloured.slider.setColour(id, juce::Colours::red);
    EXPECT_TRUE(ControlPicture(coloured.slider).sameAs(expected));

    Editor::SmallRotarySliderLookAndFeel recolouredLookAndFeel;
    recolouredLookAndFeel.setColour(juce::Slider::thumbColourId, juce::Colours::blue);
    recolouredLookAndFeel.setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::blue);
    StyledSlider onRecoloured(recolouredLookAndFeel, juce::Slider::RotaryVerticalDrag, 37, 37);
    onRecoloured.slider.setValue(0.3, juce::dontSendNotification);
    EXPECT_TRUE(ControlPicture(onRecoloured.slider).sameAs(expected));

    plain.slider.setEnabled(false);
    EXPECT_TRUE(ControlPicture(plain.slider).sameAs(expected));
}

// The horizontal slider of the window's bottom strip: 178 by 15 pixels, white thumb and value
// track set on the slider as the editor does, grey background track from the look-and-feel.
class HorizontalSliderTest : public ::testing::Test
{
protected:
    HorizontalSliderTest() : styled(lookAndFeel, juce::Slider::LinearHorizontal, 178, 15)
    {
        slider().setColour(juce::Slider::thumbColourId, juce::Colours::white);
        slider().setColour(juce::Slider::trackColourId, juce::Colours::white);
    }

    juce::Slider& slider() { return styled.slider; }

    void showOnlyThumb()
    {
        slider().setColour(juce::Slider::trackColourId, juce::Colours::transparentWhite);
        slider().setColour(juce::Slider::backgroundColourId, juce::Colours::transparentWhite);
    }

    void hideThumb()
    {
        slider().setColour(juce::Slider::thumbColourId, juce::Colours::transparentWhite);
    }

    // How far along the track's middle row the white value track reaches: the whiteness of
    // each pixel between the grey of the background track and white, summed.
    static float whiteLengthAlongTrack(const ControlPicture& picture)
    {
        float length = 0.0f;
        for (int x = 0; x < picture.width(); ++x)
        {
            const auto pixel = picture.colourAt(x, 7);
            const float whiteness =
                (pixel.getFloatRed() - grey.getFloatRed()) / (1.0f - grey.getFloatRed());
            length += pixel.getFloatAlpha() * juce::jlimit(0.0f, 1.0f, whiteness);
        }
        return length;
    }

    Editor::HorizontalSliderLookAndFeel lookAndFeel;
    StyledSlider styled;
};

TEST_F(HorizontalSliderTest, ThumbIsA15PixelDiscCentredOnTheTrackEnds)
{
    showOnlyThumb();
    for (const auto& [value, centreX] : {std::pair{0.0, 15.0f}, std::pair{1.0, 163.0f}})
    {
        SCOPED_TRACE(value);
        slider().setValue(value, juce::dontSendNotification);
        const ControlPicture picture(slider());
        const auto centre = picture.centreOfCoverage();
        EXPECT_NEAR(centre.x, centreX, 0.05f);
        EXPECT_NEAR(centre.y, 7.5f, 0.05f);
        // The whole disc is there: it never reaches past the slider's bounds.
        EXPECT_NEAR(picture.coveredArea(), pi * 7.5f * 7.5f, 1.0f);
        EXPECT_TRUE(picture.drawsOnlyIn(juce::Colours::white));
    }
}

TEST_F(HorizontalSliderTest, BackgroundTrackIsAGreyTwoPixelLineBetweenTheThumbCentres)
{
    hideThumb();
    slider().setValue(0.0, juce::dontSendNotification);
    const ControlPicture picture(slider());

    // Across the track: 2 pixels of cover, centred on the slider's middle.
    const juce::Rectangle<int> column(100, 0, 1, 15);
    EXPECT_NEAR(picture.coveredArea(column), 2.0f, 0.02f);
    EXPECT_NEAR(picture.centreOfCoverage(column).y, 7.5f, 0.02f);
    EXPECT_TRUE(nearlyEqual(picture.mostOpaqueColour(column), grey));

    // Along it: from 15 to 163 with rounded ends of radius 1.
    EXPECT_EQ(picture.coveredArea({0, 0, 14, 15}), 0.0f);
    EXPECT_EQ(picture.coveredArea({165, 0, 13, 15}), 0.0f);
    EXPECT_NEAR(picture.coveredArea(), 148.0f * 2.0f + pi, 1.0f);
    EXPECT_NEAR(picture.centreOfCoverage().x, 89.0f, 0.05f);
}

TEST_F(HorizontalSliderTest, ValueTrackRunsWhiteFromTheLeftEndToTheValue)
{
    // Thumb centre for each value; the value track runs there from the left end, and over the
    // grey track it shows how far along the middle row the white reaches: the track plus
    // almost all of both rounded ends.
    const float roundedEnds = 1.91f;
    for (const auto& [value, sliderPos] :
         {std::pair{0.25, 52.0f}, std::pair{0.5, 89.0f}, std::pair{1.0, 163.0f}})
    {
        SCOPED_TRACE(value);
        hideThumb();
        slider().setValue(value, juce::dontSendNotification);
        const auto white = juce::roundToInt(sliderPos) - 3;
        const auto past = juce::roundToInt(sliderPos) + 3;

        const ControlPicture withBackground(slider());
        EXPECT_NEAR(whiteLengthAlongTrack(withBackground), sliderPos - 15.0f + roundedEnds, 0.2f);
        EXPECT_TRUE(
            nearlyEqual(withBackground.mostOpaqueColour({white, 0, 1, 15}), juce::Colours::white));
        if (past < 165)
        {
            EXPECT_TRUE(nearlyEqual(withBackground.mostOpaqueColour({past, 0, 1, 15}), grey));
        }

        slider().setColour(juce::Slider::backgroundColourId, juce::Colours::transparentWhite);
        const ControlPicture alone(slider());
        EXPECT_NEAR(alone.coveredArea({white, 0, 1, 15}), 2.0f, 0.02f);
        EXPECT_NEAR(alone.centreOfCoverage({white, 0, 1, 15}).y, 7.5f, 0.02f);
        EXPECT_EQ(alone.coveredArea({0, 0, 14, 15}), 0.0f);
        EXPECT_EQ(alone.coveredArea({past, 0, 178 - past, 15}), 0.0f);
        slider().removeColour(juce::Slider::backgroundColourId);
    }

    // At the minimum the value track has no length to show.
    slider().setValue(0.0, juce::dontSendNotification);
    const ControlPicture atMinimum(slider());
    EXPECT_LT(whiteLengthAlongTrack(atMinimum), 2.0f);
    EXPECT_TRUE(nearlyEqual(atMinimum.mostOpaqueColour({18, 0, 160, 15}), grey));
}

TEST(SliderLookAndFeelTest, ThumbRadiusIs15ForEverySlider)
{
    Editor::HorizontalSliderLookAndFeel lookAndFeel;
    for (const auto& [style, width, height] :
         {std::tuple{juce::Slider::LinearHorizontal, 178, 15},
          std::tuple{juce::Slider::LinearVertical, 15, 178},
          std::tuple{juce::Slider::LinearHorizontal, 40, 60},
          std::tuple{juce::Slider::RotaryVerticalDrag, 37, 37}})
    {
        StyledSlider styled(lookAndFeel, style, width, height);
        EXPECT_EQ(lookAndFeel.getSliderThumbRadius(styled.slider), 15);
    }
}

// A linear slider's value range maps onto its area inset by the thumb radius at each end; a
// rotary slider without a text box uses its whole bounds.
TEST(SliderLookAndFeelTest, SliderAreaLeavesRoomForTheThumb)
{
    Editor::HorizontalSliderLookAndFeel horizontal;
    Editor::SmallRotarySliderLookAndFeel small;
    Editor::LargeRotarySliderLookAndFeel large;

    StyledSlider strip(horizontal, juce::Slider::LinearHorizontal, 178, 15);
    EXPECT_EQ(horizontal.getSliderLayout(strip.slider).sliderBounds,
              juce::Rectangle<int>(15, 0, 148, 15));
    EXPECT_FLOAT_EQ(strip.slider.getPositionOfValue(0.0), 15.0f);
    EXPECT_FLOAT_EQ(strip.slider.getPositionOfValue(1.0), 163.0f);

    StyledSlider knob(small, juce::Slider::RotaryVerticalDrag, 37, 37);
    EXPECT_EQ(small.getSliderLayout(knob.slider).sliderBounds, juce::Rectangle<int>(0, 0, 37, 37));
    StyledSlider bigKnob(large, juce::Slider::RotaryVerticalDrag, 100, 100);
    EXPECT_EQ(large.getSliderLayout(bigKnob.slider).sliderBounds,
              juce::Rectangle<int>(0, 0, 100, 100));
}

// V4's rotary drawing with transparent arcs leaves a white dot on the arc: 16 pixels across,
// 36 pixels from the centre of a 100-pixel knob.
TEST(LargeRotaryLookAndFeelTest, ShowsOnlyAWhiteDotTravellingAlongTheArc)
{
    Editor::LargeRotarySliderLookAndFeel lookAndFeel;
    for (const auto& [value, angle] : {std::pair{0.0, 1.2f * pi}, std::pair{1.0, 2.8f * pi}})
    {
        SCOPED_TRACE(value);
        StyledSlider knob(lookAndFeel, juce::Slider::RotaryVerticalDrag, 100, 100);
        knob.slider.setValue(value, juce::dontSendNotification);
        const ControlPicture picture(knob.slider);
        const auto centre = picture.centreOfCoverage();
        EXPECT_NEAR(centre.x, 50.0f + 36.0f * std::sin(angle), 0.05f);
        EXPECT_NEAR(centre.y, 50.0f - 36.0f * std::cos(angle), 0.05f);
        EXPECT_NEAR(picture.coveredArea(), pi * 8.0f * 8.0f, 1.0f);
        EXPECT_TRUE(picture.drawsOnlyIn(juce::Colours::white));
    }
}
} // namespace
