/*
 * Checks the plugin's editor window against the fixture's table of expected controls: the window
 * size, the order, rectangles and classes of its child components, how sliders and sync toggles
 * follow their parameters in both directions, and the styling each control kind gets from its
 * look-and-feel. SetUp opens a fresh editor for every test. A test that needs a different starting
 * state closes it, sets parameters through the host path, and opens it again. The last test drives
 * a real pointer on screen, so it needs a display.
 */
#include "EditorFixture.h"
#include "ScreenMouse.h"

#include "editor/TBVeyrun3DAutoPannerAudioProcessorEditor.h"

using Editor = TBVeyrun3DAutoPannerAudioProcessorEditor;

namespace
{
// Three kinds count as sliders; the type check and describe treat any row that is neither a slider
// nor a label as a toggle.
bool isSlider(ControlKind kind)
{
    return kind == ControlKind::largeRotary || kind == ControlKind::smallRotary ||
           kind == ControlKind::horizontal;
}

// True when the component's current look-and-feel is this class or derives from it; a component
// left on the default look-and-feel fails.
template <typename LookAndFeelType> bool uses(juce::Component& component)
{
    return dynamic_cast<LookAndFeelType*>(&component.getLookAndFeel()) != nullptr;
}

bool showsPointingHand(juce::Component& component)
{
    return component.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::PointingHandCursor);
}

// Builds the failure tag for a row, for example "shape (slider)" for the shape rotary.
std::string describe(const ExpectedControl& expected)
{
    return std::string(expected.parameterID) + " (" +
           (isSlider(expected.kind)               ? "slider"
            : expected.kind == ControlKind::label ? "label"
                                                  : "toggle") +
           ")";
}
} // namespace

class EditorWindowTest : public EditorFixture
{
protected:
    // Every test starts with an editor already open, so tests that need other starting values must
    // close it first.
    void SetUp() override { openEditor(); }
};

TEST_F(EditorWindowTest, OpensAsAFixedWindowOf800By500)
{
    EXPECT_EQ(editor->getWidth(), 800);
    EXPECT_EQ(editor->getHeight(), 500);
    EXPECT_FALSE(editor->isResizable());
    // The processor must report this window as its active editor, not just any editor.
    EXPECT_EQ(processor.getActiveEditor(), editor.get());
    EXPECT_NE(dynamic_cast<Editor*>(editor.get()), nullptr);
}

TEST_F(EditorWindowTest, HasItsFortyControlsInLayoutOrderAtTheirRectangles)
{
    const auto& controls = expectedControls();
    // ASSERT stops the test here so that the loop below never asks for a child that does not
    // exist.
    ASSERT_EQ(editor->getNumChildComponents(), static_cast<int>(controls.size()));

    for (size_t index = 0; index < controls.size(); ++index)
    {
        const auto& expected = controls[index];
        // Row index and child index must match, so the table's order is the editor's child order.
        auto& actual = control(index);
        // Every failure inside this iteration carries the child number and its description.
        SCOPED_TRACE("child " + std::to_string(index) + ": " + describe(expected));
        EXPECT_EQ(actual.getBounds(), expected.bounds);
        if (isSlider(expected.kind))
            EXPECT_NE(dynamic_cast<juce::Slider*>(&actual), nullptr);
        else if (expected.kind == ControlKind::label)
            EXPECT_NE(dynamic_cast<juce::Label*>(&actual), nullptr);
        else
            EXPECT_NE(dynamic_cast<juce::ToggleButton*>(&actual), nullptr);
    }
}

TEST_F(EditorWindowTest, KeepsEveryRectangleWhenLaidOutAgainOrGivenAnotherSize)
{
    // After a fresh layout pass and a resize to 1000 by 300, the rectangles must not move, so the
    // layout does not depend on the editor's size.
    editor->resized();
    editor->setSize(1000, 300);

    const auto& controls = expectedControls();
    for (size_t index = 0; index < controls.size(); ++index)
        EXPECT_EQ(control(index).getBounds(), controls[index].bounds) << describe(controls[index]);
}

TEST_F(EditorWindowTest, EverySliderIsBoundToItsParameter)
{
    for (const auto& expected : expectedControls())
    {
        if (!isSlider(expected.kind))
            continue;
        SCOPED_TRACE(expected.parameterID);
        auto& target = slider(expected.parameterID);
        auto& bound = parameter(expected.parameterID);
        const auto& range = bound.getNormalisableRange();

        // The slider's minimum, maximum and step must equal the parameter's range.
        EXPECT_DOUBLE_EQ(target.getMinimum(), range.start);
        EXPECT_DOUBLE_EQ(target.getMaximum(), range.end);
        EXPECT_DOUBLE_EQ(target.getInterval(), range.interval);
        EXPECT_FLOAT_EQ(static_cast<float>(target.getValue()), rawValue(expected.parameterID));
        // The slider's double-click value is the parameter default turned from its 0 to 1 form
        // into real units.
        EXPECT_FLOAT_EQ(static_cast<float>(target.getDoubleClickReturnValue()),
                        bound.convertFrom0to1(bound.getDefaultValue()));

        // The host moves the slider, and the slider moves the parameter.
        const float nearEnd =
            range.snapToLegalValue(range.start + 0.8f * (range.end - range.start));
        setFromHost(expected.parameterID, nearEnd);
        EXPECT_FLOAT_EQ(static_cast<float>(target.getValue()), nearEnd);
        // Synchronous notification makes the parameter update before the next line reads it.
        target.setValue(range.start, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(rawValue(expected.parameterID), range.start);
    }
}

TEST_F(EditorWindowTest, SlidersOpenAtTheParametersCurrentValues)
{
    // Closing first means the next editor is built after the values change, so this test checks
    // the values a slider opens with, not updates it receives later.
    closeEditor();
    const std::array<std::pair<const char*, float>, 4> settings{
        {{"shape", -42.5f}, {"filterFreq", 2140.0f}, {"sliceTime", 120.0f}, {"output", -3.25f}}};
    for (const auto& [id, value] : settings)
        setFromHost(id, value);

    openEditor();
    for (const auto& [id, value] : settings)
        EXPECT_FLOAT_EQ(static_cast<float>(slider(id).getValue()), value) << id;
}

TEST_F(EditorWindowTest, SlidersAreStyledByKind)
{
    for (const auto& expected : expectedControls())
    {
        if (!isSlider(expected.kind))
            continue;
        SCOPED_TRACE(expected.parameterID);
        auto& target = slider(expected.parameterID);
        // No slider draws its own value box, and each one shows the pointing-hand cursor.
        EXPECT_EQ(target.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE(showsPointingHand(target));

        switch (expected.kind)
        {
        case ControlKind::largeRotary:
            EXPECT_EQ(target.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
            EXPECT_TRUE(uses<Editor::LargeRotarySliderLookAndFeel>(target));
            // The rotaries get their thumb colour only from the look-and-feel, never from a colour
            // set on the slider.
            EXPECT_FALSE(target.isColourSpecified(juce::Slider::thumbColourId));
            break;
        case ControlKind::smallRotary:
            EXPECT_EQ(target.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
            EXPECT_TRUE(uses<Editor::SmallRotarySliderLookAndFeel>(target));
            EXPECT_FALSE(target.isColourSpecified(juce::Slider::thumbColourId));
            break;
        default:
            EXPECT_EQ(target.getSliderStyle(), juce::Slider::LinearHorizontal);
            EXPECT_TRUE(uses<Editor::HorizontalSliderLookAndFeel>(target));
            // White on the slider itself; the background track keeps the look-and-feel's grey.
            EXPECT_EQ(target.findColour(juce::Slider::thumbColourId), juce::Colours::white);
            EXPECT_EQ(target.findColour(juce::Slider::trackColourId), juce::Colours::white);
            // The background is not set on the slider, so findColour below falls back to the
            // look-and-feel's grey.
            EXPECT_FALSE(target.isColourSpecified(juce::Slider::backgroundColourId));
            EXPECT_EQ(target.findColour(juce::Slider::backgroundColourId),
                      juce::Colour(0xff8a8a8a));
            break;
        }
    }
}

TEST_F(EditorWindowTest, LabelsShowTheirCaptionsInDmSans)
{
    for (const auto& expected : expectedControls())
    {
        if (expected.kind != ControlKind::label)
            continue;
        SCOPED_TRACE(expected.parameterID);
        auto& target = label(expected.parameterID);
        EXPECT_EQ(target.getText(), expected.caption);
        EXPECT_EQ(target.getJustificationType(), juce::Justification::centred);
        // A single click opens the caption for typing. Leaving the field keeps what was typed.
        EXPECT_TRUE(target.isEditableOnSingleClick());
        EXPECT_FALSE(target.isEditableOnDoubleClick());
        EXPECT_FALSE(target.doesLossOfFocusDiscardChanges());
        EXPECT_FALSE(target.hasFocusOutline());
        EXPECT_FALSE(showsPointingHand(target));
        // White comes from the look-and-feel, because the label sets no text colour of its own.
        EXPECT_FALSE(target.isColourSpecified(juce::Label::textColourId));
        EXPECT_EQ(target.findColour(juce::Label::textColourId), juce::Colours::white);

        const auto font = target.getFont();
        EXPECT_EQ(font.getTypefaceName(), "DM Sans");
        EXPECT_FLOAT_EQ(font.getExtraKerningFactor(), 0.1f);

        // The label of each slider kind has its own caption size and weight.
        const auto& sliderRow =
            expectedControls()[static_cast<size_t>(editor->getIndexOfChildComponent(&target) - 1)];
        switch (sliderRow.kind)
        {
        case ControlKind::largeRotary:
            EXPECT_FLOAT_EQ(font.getHeight(), 18.0f);
            EXPECT_EQ(font.getTypefaceStyle(), "Bold");
            EXPECT_TRUE(uses<Editor::BigLabelLookAndFeel>(target));
            break;
        case ControlKind::smallRotary:
            EXPECT_FLOAT_EQ(font.getHeight(), 13.0f);
            EXPECT_EQ(font.getTypefaceStyle(), "Regular");
            EXPECT_TRUE(uses<Editor::SmallLabelLookAndFeel>(target));
            break;
        default:
            // Horizontal-slider captions are 17 high and Regular, but they still use the big-label
            // look-and-feel.
            EXPECT_FLOAT_EQ(font.getHeight(), 17.0f);
            EXPECT_EQ(font.getTypefaceStyle(), "Regular");
            EXPECT_TRUE(uses<Editor::BigLabelLookAndFeel>(target));
            break;
        }
    }
}

TEST_F(EditorWindowTest, SyncTogglesAreBoundToTheirParameters)
{
    for (const char* id : {"rotateSync", "echoSync"})
    {
        SCOPED_TRACE(id);
        auto& target = toggle(id);
        EXPECT_EQ(target.getButtonText(), "Sync");
        EXPECT_TRUE(target.isToggleable());
        EXPECT_TRUE(target.getClickingTogglesState());
        EXPECT_TRUE(showsPointingHand(target));
        EXPECT_TRUE(uses<Editor::SyncButtonLookAndFeel>(target));
        EXPECT_TRUE(target.isVisible());
        // Both toggles are expected to open switched on.
        EXPECT_TRUE(target.getToggleState());

        // Host changes must flip the toggle off and back on, which shows that the button follows
        // its parameter.
        setFromHost(id, 0.0f);
        EXPECT_FALSE(target.getToggleState());
        setFromHost(id, 1.0f);
        EXPECT_TRUE(target.getToggleState());
    }
}

TEST_F(EditorWindowTest, LookAndFeelsCarryTheirColours)
{
    // These look-and-feels are built alone, with no component, so every colour checked must be set
    // by the look-and-feel itself.
    const Editor::LargeRotarySliderLookAndFeel large;
    const Editor::SmallRotarySliderLookAndFeel small;
    for (const juce::LookAndFeel* rotary : {static_cast<const juce::LookAndFeel*>(&large),
                                            static_cast<const juce::LookAndFeel*>(&small)})
    {
        EXPECT_EQ(rotary->findColour(juce::Slider::thumbColourId), juce::Colours::white);
        // Transparent outline and fill leave the thumb as the only visible part of a rotary.
        EXPECT_EQ(rotary->findColour(juce::Slider::rotarySliderOutlineColourId),
                  juce::Colours::transparentWhite);
        EXPECT_EQ(rotary->findColour(juce::Slider::rotarySliderFillColourId),
                  juce::Colours::transparentWhite);
    }

    const Editor::HorizontalSliderLookAndFeel horizontal;
    EXPECT_EQ(horizontal.findColour(juce::Slider::thumbColourId), juce::Colours::white);
    EXPECT_EQ(horizontal.findColour(juce::Slider::backgroundColourId).getARGB(), 0xff8a8a8au);

    const Editor::SyncButtonLookAndFeel sync;
    EXPECT_EQ(sync.findColour(juce::ToggleButton::tickColourId), juce::Colours::white);
    EXPECT_EQ(sync.findColour(juce::ToggleButton::tickDisabledColourId).getARGB(), 0xff8a8a8au);
    EXPECT_EQ(sync.findColour(juce::ToggleButton::textColourId), juce::Colours::white);

    const Editor::BigLabelLookAndFeel big;
    const Editor::SmallLabelLookAndFeel smallLabel;
    for (const juce::LookAndFeel* labels : {static_cast<const juce::LookAndFeel*>(&big),
                                            static_cast<const juce::LookAndFeel*>(&smallLabel)})
    {
        EXPECT_EQ(labels->findColour(juce::Label::textColourId), juce::Colours::white);
        // Outline, background and editing outline are all transparent, so only the caption text
        // shows.
        for (const int transparent : {juce::Label::outlineColourId, juce::Label::backgroundColourId,
                                      juce::Label::outlineWhenEditingColourId})
            EXPECT_EQ(labels->findColour(transparent), juce::Colours::transparentWhite);
    }
}

TEST_F(EditorWindowTest, DoubleClickReturnsEachShownSliderToItsDefault)
{
    // ASSERT ends the test at once when there is no screen to move the pointer on.
    ASSERT_TRUE(ScreenMouse::displayAvailable()) << "needs a display: run under xvfb-run -a";
    ScreenMouse mouse(*editor);

    for (const auto& expected : expectedControls())
    {
        if (!isSlider(expected.kind))
            continue;
        auto& target = slider(expected.parameterID);
        // Hidden sliders cannot be clicked, so they are skipped.
        if (!target.isVisible())
            continue;
        SCOPED_TRACE(expected.parameterID);
        auto& bound = parameter(expected.parameterID);
        const float defaultValue = bound.convertFrom0to1(bound.getDefaultValue());
        const auto& range = bound.getNormalisableRange();
        // Picks whichever range end the default is not at. For a range of 0 to 100, a default of 0
        // gives 100 and a default of 50 gives 0. This way the double-click has to move the value.
        const float elsewhere = defaultValue == range.start ? range.end : range.start;

        setFromHost(expected.parameterID, elsewhere);
        // Confirms the value moved before clicking, so a pass cannot come from a value that never
        // left its default.
        ASSERT_FLOAT_EQ(rawValue(expected.parameterID), elsewhere);
        mouse.doubleClick(target);
        EXPECT_FLOAT_EQ(rawValue(expected.parameterID), defaultValue);
        mouse.pause();
    }
}
