/*
 * Tests typing a value into a label through its own text editor, with a pointer and keyboard
 * acting as a user would. openLabel clicks the label and checks that its text editor opened with
 * focus on the value text, all of it selected. enter types over that text and presses Return.
 * Parameterised suites pair typed texts with the plain value they must set, covering rounding,
 * larger units, clamping and text with no number. Other tests cover texts that set nothing (not a
 * number, the exact caption, Escape), confirming by moving the focus, and division names that are
 * refused and stay shown.
 */
#include "EditorFixture.h"
#include "MessagePump.h"
#include "ParameterRecorder.h"
#include "ScreenKeyboard.h"
#include "ScreenMouse.h"

#include "editor/ValueText.h"

#include <cmath>

namespace
{
juce::String captionOf(const juce::String& parameterID)
{
    return findParameterText(parameterID)->caption;
}
} // namespace

// Typing into a label through its own text editor, with the mouse and keyboard of a user.
class EditorTypedEntryTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScreenMouse::displayAvailable()) << "needs a display: run under xvfb-run -a";
        openEditor();
        mouse = std::make_unique<ScreenMouse>(*editor);
        keyboard = std::make_unique<ScreenKeyboard>(*editor);
    }

    void TearDown() override
    {
        // Both are built on the editor, so they go before the fixture's TearDown deletes it.
        keyboard.reset();
        mouse.reset();
        EditorFixture::TearDown();
    }

    // Clicks the label and checks that its editor opens, and stays open, on the value text,
    // all of it selected so that typing replaces it. Returns the text it opened on.
    juce::String openLabel(const juce::String& parameterID)
    {
        showRateControlsOf(parameterID);
        auto& target = label(parameterID);
        mouse->pause();
        mouse->click(target);
        // Delivers what the click left queued before the editor state is read.
        deliverPendingMessages();

        auto* textEditor = target.getCurrentTextEditor();
        if (textEditor == nullptr)
        {
            ADD_FAILURE() << "the editor of " << parameterID << " did not open";
            return {};
        }
        EXPECT_TRUE(textEditor->hasKeyboardFocus(false)) << parameterID;
        const auto shown = textEditor->getText();
        EXPECT_EQ(shown, valueText(parameterID));
        // The whole text is selected, so the first typed character replaces it.
        EXPECT_EQ(textEditor->getHighlightedRegion(), juce::Range<int>(0, shown.length()));
        return shown;
    }

    // Opens the label, types the text over the value text and presses Return.
    void enter(const juce::String& parameterID, const juce::String& typed)
    {
        openLabel(parameterID);
        keyboard->type(typed);
        keyboard->pressReturn();
        // Return must close the text editor.
        EXPECT_FALSE(label(parameterID).isBeingEdited()) << parameterID;
    }

    std::unique_ptr<ScreenMouse> mouse;
    std::unique_ptr<ScreenKeyboard> keyboard;
};

TEST_F(EditorTypedEntryTest, OpensOnTheValueTextOfTheVisibleLabel)
{
    // Set while the fixed pair is shown, so the free label's later "1.50 s" shows a value changed
    // while it was hidden.
    setFromHost("rotateFree", 1500.0f);
    EXPECT_EQ(openLabel("rotateFixed"), "1 BAR");
    EXPECT_FALSE(label("rotateFree").isBeingEdited());
    keyboard->pressEscape();

    // openLabel switches rotateSync to free first, showing the free label.
    EXPECT_EQ(openLabel("rotateFree"), "1.50 s");
    EXPECT_FALSE(label("rotateFixed").isBeingEdited());
    keyboard->pressEscape();

    setFromHost("filterFreq", 843.27f);
    EXPECT_EQ(openLabel("filterFreq"), "843.27 Hz");
    keyboard->pressEscape();
    EXPECT_EQ(label("filterFreq").getText(), "FREQ");
}

struct EntryCase
{
    const char* parameterID;
    const char* typed;
    float expected;
};

std::ostream& operator<<(std::ostream& stream, const EntryCase& c)
{
    return stream << c.parameterID << " \"" << c.typed << "\"";
}

class TypedNumberTest : public EditorTypedEntryTest, public ::testing::WithParamInterface<EntryCase>
{
};

// The number is rounded to the parameter's step, a half step up, and clamped into its range.
TEST_P(TypedNumberTest, SetsTheParameterOnceWithoutAGestureAndShowsTheCaption)
{
    const auto& c = GetParam();
    // A start away from the expected value, so that the entry must move the parameter.
    const auto& range = parameter(c.parameterID).getNormalisableRange();
    // Starts at whichever end differs from the expected value: shape expecting 100 starts at -100,
    // and rotateFree expecting 5, its range start, starts at the end.
    setFromHost(c.parameterID, c.expected == range.start ? range.end : range.start);

    ParameterRecorder recorder(parameter(c.parameterID));
    enter(c.parameterID, c.typed);
    EXPECT_FLOAT_EQ(rawValue(c.parameterID), c.expected);
    // Exactly one value event with no begin or end: a typed entry is no gesture.
    EXPECT_EQ(recorder.events.size(), 1) << recorder.events.joinIntoString(", ");
    EXPECT_TRUE(recorder.events[0].startsWith("value ")) << recorder.events[0];
    EXPECT_EQ(label(c.parameterID).getText(), captionOf(c.parameterID));
    EXPECT_FLOAT_EQ(static_cast<float>(slider(c.parameterID).getValue()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    OwnUnit, TypedNumberTest,
    ::testing::Values(EntryCase{"rotateFree", "250", 250}, EntryCase{"rotateFree", "250 ms", 250},
                      EntryCase{"rotateFree", "10.5", 11}, EntryCase{"rotateFree", "10.4", 10},
                      EntryCase{"shape", "3.5", 3.5f}, EntryCase{"shape", "-42.25 %", -42.25f},
                      EntryCase{"space", "50 %", 50}, EntryCase{"output", "-3 dB", -3},
                      EntryCase{"input", "1,5", 1}, EntryCase{"sliceTime", "120 ms", 120},
                      EntryCase{"filterFreq", "800 Hz", 800}, EntryCase{"filterMix", "+7", 7},
                      // Less than half a step above 0.
                      EntryCase{"space", "0.004", 0}));

// A value text's seconds and kilohertz read in that unit.
INSTANTIATE_TEST_SUITE_P(LargerUnit, TypedNumberTest,
                         ::testing::Values(EntryCase{"rotateFree", "1.20 s", 1200},
                                           EntryCase{"rotateFree", "1.5s", 1500},
                                           EntryCase{"rotateFree", "2 S", 2000},
                                           EntryCase{"echoFree", "1.5 s", 1500},
                                           EntryCase{"filterFreq", "1.50 kHz", 1500},
                                           EntryCase{"filterFreq", "2.14khz", 2140},
                                           EntryCase{"filterFreq", "12 KHZ", 12000}));

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, TypedNumberTest,
    ::testing::Values(EntryCase{"shape", "150", 100}, EntryCase{"rotateFree", "-20", 5},
                      EntryCase{"echoFree", "3 s", 2000}, EntryCase{"bendRange", "inf", 100},
                      EntryCase{"gainMix", "-inf", -100}, EntryCase{"input", "INF", 12},
                      EntryCase{"rotateFree", "1e9", 5000}));

// Without a number at its start a text reads as 0, or as the range's end nearest to 0.
INSTANTIATE_TEST_SUITE_P(NoNumber, TypedNumberTest,
                         ::testing::Values(EntryCase{"shape", "abc", 0},
                                           EntryCase{"rotateFree", "abc", 5},
                                           EntryCase{"filterFreq", "abc", 20},
                                           EntryCase{"sliceTime", "ms 250", 10},
                                           // Only the exact caption "MIX" is no entry.
                                           EntryCase{"mix", "mix", 0}));

TEST_F(EditorTypedEntryTest, AnEmptyTextReadsAsZero)
{
    setFromHost("rotateFree", 300.0f);
    openLabel("rotateFree");
    // Backspace deletes the whole selected text, leaving it empty.
    keyboard->pressBackspace();
    keyboard->pressReturn();
    // An empty text reads as 0, which clamps to rotateFree's range start of 5.
    EXPECT_FLOAT_EQ(rawValue("rotateFree"), 5.0f);
    EXPECT_EQ(label("rotateFree").getText(), "ROTATE");
}

TEST_F(EditorTypedEntryTest, FilterFrequencyIsSetThroughItsSkewedRange)
{
    enter("filterFreq", "800");
    EXPECT_FLOAT_EQ(rawValue("filterFreq"), 800.0f);
    // On the 20 to 12000 Hz range with a skew of 0.4, 800 Hz normalises to ((800 - 20) / (12000 -
    // 20))^0.4, that is (780 / 11980)^0.4.
    EXPECT_NEAR(parameter("filterFreq").getValue(), std::pow(780.0 / 11980.0, 0.4), 1.0e-6);
}

TEST_F(EditorTypedEntryTest, NotANumberLeavesTheParameterAndShowsTheCaption)
{
    // Every spelling of not-a-number, with a sign or a unit, leaves the value alone and records
    // nothing.
    for (const char* typed : {"nan", "NaN", "-nan", "NAN s"})
    {
        SCOPED_TRACE(typed);
        for (const char* id : {"output", "rotateFree"})
        {
            const float before = rawValue(id);
            ParameterRecorder recorder(parameter(id));
            enter(id, typed);
            EXPECT_EQ(rawValue(id), before) << id;
            EXPECT_TRUE(recorder.events.isEmpty()) << id;
            EXPECT_EQ(label(id).getText(), captionOf(id));
        }
    }
}

TEST_F(EditorTypedEntryTest, TheExactCaptionIsNoEntry)
{
    for (const auto& row : parameterTexts())
    {
        SCOPED_TRACE(row.parameterID);
        const float before = rawValue(row.parameterID);
        ParameterRecorder recorder(parameter(row.parameterID));
        // Typing the caption exactly, in its own case, records nothing; "mix" in lower case above
        // is read as a number and sets 0.
        enter(row.parameterID, row.caption);
        EXPECT_EQ(rawValue(row.parameterID), before);
        EXPECT_TRUE(recorder.events.isEmpty());
        EXPECT_EQ(label(row.parameterID).getText(), juce::String(row.caption));
    }
}

TEST_F(EditorTypedEntryTest, EscapeLeavesTheParameterAndShowsTheCaption)
{
    for (const char* id : {"shape", "rotateFixed"})
    {
        SCOPED_TRACE(id);
        const float before = rawValue(id);
        ParameterRecorder recorder(parameter(id));
        openLabel(id);
        // "1/4" would set rotateFixed; Escape must discard it.
        keyboard->type("1/4");
        keyboard->pressEscape();
        EXPECT_FALSE(label(id).isBeingEdited());
        EXPECT_EQ(rawValue(id), before);
        EXPECT_TRUE(recorder.events.isEmpty());
        EXPECT_EQ(label(id).getText(), captionOf(id));
    }
}

TEST_F(EditorTypedEntryTest, MovingTheFocusAwayConfirmsAsReturnDoes)
{
    openLabel("shape");
    keyboard->type("33");
    keyboard->focusElsewhere();
    EXPECT_FALSE(label("shape").isBeingEdited());
    EXPECT_FLOAT_EQ(rawValue("shape"), 33.0f);
    EXPECT_EQ(label("shape").getText(), "SHAPE");

    // A click elsewhere in the window, away from every control, confirms too.
    openLabel("echoFixed");
    keyboard->type("1/16");
    // A click on the editor's own background, away from every control.
    mouse->click(*editor);
    deliverPendingMessages();
    EXPECT_FALSE(label("echoFixed").isBeingEdited());
    // "1/16" is position 7.
    EXPECT_FLOAT_EQ(rawValue("echoFixed"), 7.0f);
    EXPECT_EQ(label("echoFixed").getText(), "ECHO");
}

TEST_F(EditorTypedEntryTest, DivisionNamesSetTheirPosition)
{
    enter("rotateFixed", "1/4");
    EXPECT_FLOAT_EQ(rawValue("rotateFixed"), 13.0f);
    EXPECT_EQ(label("rotateFixed").getText(), "ROTATE");

    enter("echoFixed", "2 BARS");
    EXPECT_FLOAT_EQ(rawValue("echoFixed"), 19.0f);
    EXPECT_EQ(label("echoFixed").getText(), "ECHO");
}

TEST_F(EditorTypedEntryTest, ARefusedDivisionNameStandsUntilADragEnds)
{
    // A name with a trailing space, a name in lower case, a bare position number and an empty text
    // are each refused. The value stays, and the label keeps showing the refused text rather than
    // its caption.
    for (const char* refused : {"1/4 ", "2 bars", "13", ""})
    {
        SCOPED_TRACE(std::string("\"") + refused + "\"");
        const float before = rawValue("rotateFixed");
        ParameterRecorder recorder(parameter("rotateFixed"));

        openLabel("rotateFixed");
        keyboard->pressBackspace();
        keyboard->type(refused);
        keyboard->pressReturn();
        EXPECT_EQ(rawValue("rotateFixed"), before);
        EXPECT_TRUE(recorder.events.isEmpty());
        EXPECT_EQ(label("rotateFixed").getText(), juce::String(refused));

        // Opening and cancelling looks the text up again and refuses it again.
        openLabel("rotateFixed");
        keyboard->pressEscape();
        EXPECT_EQ(label("rotateFixed").getText(), juce::String(refused));
        EXPECT_TRUE(recorder.events.isEmpty());

        // A drag of the slider shows the value, and its end the caption.
        mouse->pause();
        mouse->press(slider("rotateFixed"));
        // The press replaces the refused text with the value text, and the release brings back the
        // caption.
        EXPECT_EQ(label("rotateFixed").getText(), valueText("rotateFixed"));
        mouse->release(slider("rotateFixed"));
        EXPECT_EQ(label("rotateFixed").getText(), "ROTATE");
    }
}

TEST_F(EditorTypedEntryTest, AnAcceptedNameReplacesARefusedOne)
{
    enter("echoFixed", "1/3");
    // "1/3" is no division name, so the label keeps showing it.
    EXPECT_EQ(label("echoFixed").getText(), "1/3");
    enter("echoFixed", "1/2 D");
    EXPECT_FLOAT_EQ(rawValue("echoFixed"), 17.0f);
    EXPECT_EQ(label("echoFixed").getText(), "ECHO");
}

struct ShownValueCase
{
    const char* parameterID;
    float value;
    float shownValue;
};

std::ostream& operator<<(std::ostream& stream, const ShownValueCase& c)
{
    return stream << c.parameterID << " " << c.value;
}

class ConfirmedValueTextTest : public EditorTypedEntryTest,
                               public ::testing::WithParamInterface<ShownValueCase>
{
};

// Opening a label and pressing Return leaves the value as it was, also where the editor showed
// it rounded to 10 ms or 10 Hz; typing that text over another value sets the value shown.
TEST_P(ConfirmedValueTextTest, ReadsBackAsTheValueShown)
{
    const auto& c = GetParam();
    setFromHost(c.parameterID, c.value);
    const float before = rawValue(c.parameterID);

    const auto shown = openLabel(c.parameterID);
    keyboard->pressReturn();
    // The exact comparison requires Return on untouched text to leave the value bit for bit, even
    // where the text shown was rounded.
    EXPECT_EQ(rawValue(c.parameterID), before) << "shown as " << shown;
    EXPECT_EQ(valueText(c.parameterID), shown);
    EXPECT_EQ(label(c.parameterID).getText(), captionOf(c.parameterID));

    const auto& range = parameter(c.parameterID).getNormalisableRange();
    // Starting from the other end makes typing the shown text actually move the value.
    setFromHost(c.parameterID, c.shownValue == range.start ? range.end : range.start);
    enter(c.parameterID, shown);
    // A value shown rounded comes back as the rounded value: rotateFree at 4995 sets 4990, and
    // filterFreq at 2143.57 sets 2140.
    EXPECT_NEAR(rawValue(c.parameterID), c.shownValue, 1.0e-3f) << "typed " << shown;
    EXPECT_EQ(label(c.parameterID).getText(), captionOf(c.parameterID));
}

INSTANTIATE_TEST_SUITE_P(
    EveryLabel, ConfirmedValueTextTest,
    ::testing::Values(
        ShownValueCase{"rotateFixed", 4, 4}, ShownValueCase{"rotateFree", 999, 999},
        ShownValueCase{"rotateFree", 1200, 1200}, ShownValueCase{"rotateFree", 4995, 4990},
        ShownValueCase{"shape", -0.01f, -0.01f}, ShownValueCase{"shape", 0, 0},
        ShownValueCase{"space", 12.34f, 12.34f}, ShownValueCase{"echoFixed", 19, 19},
        ShownValueCase{"echoFree", 1500, 1500}, ShownValueCase{"echoFree", 123, 123},
        ShownValueCase{"gainColor", 99.99f, 99.99f}, ShownValueCase{"gainMix", -2.5f, -2.5f},
        ShownValueCase{"filterFreq", 843.27f, 843.27f},
        ShownValueCase{"filterFreq", 2143.57f, 2140.0f}, ShownValueCase{"filterFreq", 12000, 12000},
        ShownValueCase{"filterMix", 0, 0}, ShownValueCase{"widthPan", 5.25f, 5.25f},
        ShownValueCase{"widthMix", -100, -100}, ShownValueCase{"bendRange", 50, 50},
        ShownValueCase{"bendMix", 0.01f, 0.01f}, ShownValueCase{"sliceTime", 77, 77},
        ShownValueCase{"sliceMix", -63.21f, -63.21f}, ShownValueCase{"input", 0, 0},
        ShownValueCase{"mix", 100, 100}, ShownValueCase{"output", -3.25f, -3.25f}));
