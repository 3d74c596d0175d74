#include "ControlPicture.h"
#include "ScreenMouse.h"

#include "editor/TBVeyrun3DAutoPannerAudioProcessorEditor.h"

#include <gtest/gtest.h>

using Editor = TBVeyrun3DAutoPannerAudioProcessorEditor;

namespace
{
const juce::Colour fieldBackground{0xff203040};

// Red where an outline would be drawn, so that any outline shows.
void colourForInspection(juce::TextEditor& field)
{
    field.setColour(juce::TextEditor::backgroundColourId, fieldBackground);
    field.setColour(juce::TextEditor::outlineColourId, juce::Colours::red);
    field.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::red);
}

// The two pixels along each edge, where V4 draws its outlines (one pixel, two when focused).
bool edgesShowOnlyTheBackground(const ControlPicture& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    return picture.fills({0, 0, w, 2}, fieldBackground) &&
           picture.fills({0, h - 2, w, 2}, fieldBackground) &&
           picture.fills({0, 0, 2, h}, fieldBackground) &&
           picture.fills({w - 2, 0, 2, h}, fieldBackground);
}

// JUCE lays a field's text out between a left indent and a small space kept free at the right.
float centreOfTextArea(const juce::TextEditor& field)
{
    const auto border = field.getBorder();
    const int left = border.getLeft() + field.getLeftIndent();
    const int right = field.getWidth() - border.getRight() - 2;
    return (static_cast<float>(left) + static_cast<float>(right)) / 2.0f;
}

template <typename LookAndFeelType> class LabelEditorTest : public ::testing::Test
{
protected:
    LookAndFeelType lookAndFeel;
};

using LabelLookAndFeels =
    ::testing::Types<Editor::BigLabelLookAndFeel, Editor::SmallLabelLookAndFeel>;
TYPED_TEST_SUITE(LabelEditorTest, LabelLookAndFeels);

// A text field drawn by a label look-and-feel outside any label, so nothing takes the focus.
TYPED_TEST(LabelEditorTest, FieldIsCentredOnItsFirstPaintAndFilledWithoutOutline)
{
    juce::TextEditor field;
    field.setLookAndFeel(&this->lookAndFeel);
    field.setSize(100, 40);
    field.setText("-12.5 dB", false);
    field.setJustification(juce::Justification::centredRight);
    colourForInspection(field);
    ASSERT_FALSE(field.hasKeyboardFocus(true));

    const ControlPicture picture(field);
    EXPECT_EQ(field.getJustificationType(), juce::Justification::centred);
    const auto text = picture.boundsOfPixelsOtherThan(fieldBackground);
    EXPECT_NEAR(text.getCentreX(), centreOfTextArea(field), 1.5f);
    EXPECT_NEAR(text.getCentreY(), 20.0f, 1.5f);
    EXPECT_TRUE(edgesShowOnlyTheBackground(picture));

    field.setLookAndFeel(nullptr);
}

// The real thing: a caption label opened for typing in a window, its field holding the focus.
TYPED_TEST(LabelEditorTest, OpenLabelShowsItsTextCentredWithNoOutlineWhileFocused)
{
    ASSERT_TRUE(ScreenMouse::displayAvailable()) << "needs a display: run under xvfb-run -a";
    juce::Component window;
    window.setSize(140, 40);
    juce::Label label;
    label.setText("SHAPE", juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centred);
    label.setEditable(true, false, false);
    label.setLookAndFeel(&this->lookAndFeel);
    label.setBounds(20, 10, 100, 20);
    window.addAndMakeVisible(label);
    const ScreenMouse onScreen(window);

    label.showEditor();
    auto* field = label.getCurrentTextEditor();
    ASSERT_NE(field, nullptr);
    // JUCE opens the field top-left, whatever the label's own justification.
    EXPECT_NE(field->getJustificationType(), juce::Justification::centred);
    colourForInspection(*field);
    // Neither selection nor caret, which reaches the field's bottom edge: only text and
    // background.
    field->setHighlightedRegion({});
    field->setCaretVisible(false);
    EXPECT_TRUE(field->hasKeyboardFocus(true));

    const ControlPicture picture(*field);
    EXPECT_EQ(field->getJustificationType(), juce::Justification::centred);
    const auto text = picture.boundsOfPixelsOtherThan(fieldBackground);
    EXPECT_NEAR(text.getCentreX(), centreOfTextArea(*field), 1.5f);
    EXPECT_NEAR(text.getCentreY(), 10.0f, 1.5f);
    EXPECT_TRUE(edgesShowOnlyTheBackground(picture));

    label.hideEditor(true);
    label.setLookAndFeel(nullptr);
}
} // namespace
