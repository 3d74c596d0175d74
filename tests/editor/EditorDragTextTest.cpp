/*
 * Tests that a slider's label shows the parameter's value text from mouse press to release, and
 * its caption at every other time, by driving a pointer over an opened editor. Each test presses a
 * slider, drags by pixel offsets measured from its centre, then releases at the same offset, and
 * checks the parameter through the fixture's rawValue and the label's text. SetUp fails at once
 * without a display. The pointer is built on the editor, so TearDown drops it before the fixture
 * closes that editor.
 */
#include "EditorFixture.h"
#include "MessagePump.h"
#include "ScreenMouse.h"

#include "editor/ValueText.h"

#include <thread>

namespace
{
// A drag towards the far end of the slider's range: a rotary slider follows vertical drags, a
// horizontal one the pointer along its track.
juce::Point<float> dragTowardsTheFarEnd(juce::Slider& slider, float pixels)
{
    // A slider past the middle of its range is dragged back towards its start, so a drag is never
    // stuck at an end and always changes the value.
    const bool inUpperHalf = slider.valueToProportionOfLength(slider.getValue()) > 0.5;
    const float towardsFarEnd = inUpperHalf ? -pixels : pixels;
    // Screen y grows downwards, so a rotary needs the sign flipped: at 0.3 of its range it gets
    // {0, -30} for 30 pixels, an upward drag, and at 0.8 it gets {0, 30}. A horizontal slider at
    // 0.3 gets {30, 0}, to the right.
    if (slider.getSliderStyle() == juce::Slider::LinearHorizontal)
        return {towardsFarEnd, 0.0f};
    return {0.0f, -towardsFarEnd};
}
} // namespace

class EditorDragTextTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScreenMouse::displayAvailable()) << "needs a display: run under xvfb-run -a";
        openEditor();
        // The pointer is made only after openEditor, because it is constructed on the editor.
        mouse = std::make_unique<ScreenMouse>(*editor);
    }

    void TearDown() override
    {
        // Released before the fixture's TearDown deletes the editor it was built on.
        mouse.reset();
        EditorFixture::TearDown();
    }

    std::unique_ptr<ScreenMouse> mouse;
};

TEST_F(EditorDragTextTest, ShapeShowsItsValueFromPressToReleaseThenItsCaption)
{
    auto& shape = slider("shape");
    mouse->press(shape);
    // The press alone switches the label from caption to value text, before any movement.
    EXPECT_EQ(label("shape").getText(), "60.00 %");

    // 60 % is 0.8 of the way along -100 to 100 %; 3.5 % is 0.5175, 70.625 pixels lower.
    mouse->dragFromCentre(shape, {0.0f, 70.625f});
    EXPECT_FLOAT_EQ(rawValue("shape"), 3.5f);
    EXPECT_EQ(label("shape").getText(), "3.50 %");

    // Releasing at the drag's end point leaves the value where the drag put it, which the next
    // check confirms.
    mouse->release(shape, {0.0f, 70.625f});
    EXPECT_FLOAT_EQ(rawValue("shape"), 3.5f);
    EXPECT_EQ(label("shape").getText(), "SHAPE");
}

TEST_F(EditorDragTextTest, EverySliderShowsTheParametersValueWhileDragged)
{
    // Covers every row of the parameter text table. showRateControlsOf comes first because a fixed
    // or free rate slider is pressed only while its Sync state shows it.
    for (const auto& row : parameterTexts())
    {
        const auto& id = row.parameterID;
        SCOPED_TRACE(id);
        showRateControlsOf(id);
        auto& target = slider(id);
        ASSERT_TRUE(target.isVisible());

        mouse->press(target);
        EXPECT_EQ(label(id).getText(), valueText(id));

        const float before = rawValue(id);
        // Thirty pixels towards the far end must move any parameter, so the check that the value
        // changed cannot pass by staying at an end.
        const auto offset = dragTowardsTheFarEnd(target, 30.0f);
        mouse->dragFromCentre(target, offset);
        EXPECT_NE(rawValue(id), before);
        EXPECT_EQ(label(id).getText(), valueText(id));

        mouse->release(target, offset);
        EXPECT_EQ(label(id).getText(), juce::String(row.caption));
        mouse->pause();
    }
}

// Around the centre of the bipolar percents, only shape and width show the short zero text.
TEST_F(EditorDragTextTest, DraggingThroughTheCentreShowsTheParametersZeroText)
{
    struct Case
    {
        const char* parameterID;
        const char* zeroText;
    };
    for (const auto& [id, zeroText] :
         {Case{"shape", "0 %"}, Case{"widthPan", "0 %"}, Case{"widthMix", "0 %"},
          Case{"gainMix", "0.00 %"}, Case{"filterMix", "0.00 %"}, Case{"bendMix", "0.00 %"},
          Case{"sliceMix", "0.00 %"}})
    {
        SCOPED_TRACE(id);
        auto& target = slider(id);

        // A press with no drag already shows the zero text of a value that is exactly 0.
        setFromHost(id, 0.0f);
        mouse->press(target);
        EXPECT_EQ(label(id).getText(), zeroText);
        mouse->release(target);
        mouse->pause();

        // 4 % is 5 pixels above the centre, 200 % being 250 pixels.
        setFromHost(id, 4.0f);
        mouse->press(target);
        EXPECT_EQ(label(id).getText(), "4.00 %");
        // Five pixels down from 4 % lands exactly on 0, so the check is exact rather than
        // approximate.
        mouse->dragFromCentre(target, {0.0f, 5.0f});
        EXPECT_EQ(rawValue(id), 0.0f);
        EXPECT_EQ(label(id).getText(), zeroText);
        mouse->release(target, {0.0f, 5.0f});
        mouse->pause();
    }
}

TEST_F(EditorDragTextTest, ChangesWithoutAButtonHeldOnTheSliderLeaveTheCaption)
{
    setFromHost("filterFreq", 2140.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(slider("filterFreq").getValue()), 2140.0f);
    EXPECT_EQ(label("filterFreq").getText(), "FREQ");

    // The host change comes from another thread, so the slider learns of it only through queued
    // messages. pumpMessagesUntil waits until the value has gone below 0 before the checks run.
    std::thread audioThread([this] { setFromHost("output", -3.25f); });
    audioThread.join();
    pumpMessagesUntil([this] { return slider("output").getValue() < 0.0; });
    EXPECT_FLOAT_EQ(static_cast<float>(slider("output").getValue()), -3.25f);
    EXPECT_EQ(label("output").getText(), "OUT");

    // A button held on another slider is not held on this one.
    mouse->press(slider("shape"));
    setFromHost("space", 20.0f);
    EXPECT_EQ(label("space").getText(), "SPACE");
    mouse->release(slider("shape"));

    // The state is saved while sliceTime still holds 50. Restoring it after setting 120 moves the
    // value back without a button held, so the caption must stay.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    setFromHost("sliceTime", 120.0f);
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_FLOAT_EQ(rawValue("sliceTime"), 50.0f);
    EXPECT_EQ(label("sliceTime").getText(), "TIME");
}

TEST_F(EditorDragTextTest, TempoDivisionsShowTheirNames)
{
    auto& rotate = slider("rotateFixed");
    mouse->press(rotate);
    // "1 BAR" is position 18 of the 20 division names.
    EXPECT_EQ(label("rotateFixed").getText(), "1 BAR");
    // Up by more than one of the 19 steps in 250 pixels: the next division.
    mouse->dragFromCentre(rotate, {0.0f, -14.0f});
    // 250 pixels over 19 steps is about 13.2 pixels a step, so 14 pixels up passes one step: 18
    // becomes 19, "2 BARS".
    EXPECT_FLOAT_EQ(rawValue("rotateFixed"), 19.0f);
    EXPECT_EQ(label("rotateFixed").getText(), "2 BARS");
    mouse->release(rotate, {0.0f, -14.0f});
    EXPECT_EQ(label("rotateFixed").getText(), "ROTATE");
    mouse->pause();

    mouse->press(slider("echoFixed"));
    EXPECT_EQ(label("echoFixed").getText(), "1/8");
    mouse->release(slider("echoFixed"));
    EXPECT_EQ(label("echoFixed").getText(), "ECHO");
}
