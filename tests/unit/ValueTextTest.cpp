/*
 * Unit tests fix how slider values become label text and how typed text becomes a value again.
 * Parameterised suites give formatValueText a parameter ID and a value and compare the result with
 * an exact string, grouped by the rule that the ID selects. Separate suites check which typed
 * texts readTypedNumber and readDivisionName accept, and in which unit. A real processor instance
 * then checks that parameterTexts lists every slider parameter in order, and that each value's
 * text reads back as the same stored value.
 */
#include "editor/ValueText.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace
{
// The position in this list is the name a fixed-division value shows, so the valid indexes run
// from 0 to 19 and 20 is the first index with no name.
const juce::StringArray divisionNames{"1/64 T", "1/64",   "1/64 D", "1/32 T", "1/32",
                                      "1/32 D", "1/16 T", "1/16",   "1/16 D", "1/8 T",
                                      "1/8",    "1/8 D",  "1/4 T",  "1/4",    "1/4 D",
                                      "1/2 T",  "1/2",    "1/2 D",  "1 BAR",  "2 BARS"};

// NaN is an input that must format as empty text, and it is the settled result when text does not
// read back, so both round-trip comparisons fail for it.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
// Expected from readTypedNumber for "inf" texts and for numbers that overflow a float.
constexpr float infinity = std::numeric_limits<float>::infinity();

// One formatting row: the ID picks the rule, and the text must match exactly, including spacing,
// decimals and unit.
struct FormatCase
{
    const char* parameterID;
    float value;
    const char* text;
};

// Lets gtest name a failing row by its ID and value instead of printing raw bytes.
std::ostream& operator<<(std::ostream& stream, const FormatCase& c)
{
    return stream << c.parameterID << " " << c.value;
}

class FormatValueTextTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatValueTextTest, WritesTheParametersRule)
{
    const auto& c = GetParam();
    EXPECT_EQ(formatValueText(c.parameterID, c.value, divisionNames), juce::String(c.text));
}

// Index examples: 10.9 truncates to 10, which is "1/8", and -0.5 truncates to 0, which is "1/64
// T"; -1, 20, 1e12 and NaN give no valid index.
INSTANTIATE_TEST_SUITE_P(
    DivisionNames, FormatValueTextTest,
    ::testing::Values(FormatCase{"rotateFixed", 0, "1/64 T"}, FormatCase{"rotateFixed", 13, "1/4"},
                      FormatCase{"rotateFixed", 18, "1 BAR"},
                      FormatCase{"rotateFixed", 19, "2 BARS"}, FormatCase{"echoFixed", 10, "1/8"},
                      FormatCase{"echoFixed", 0, "1/64 T"},
                      // Truncated toward zero; an index outside the list has no name.
                      FormatCase{"echoFixed", 10.9f, "1/8"},
                      FormatCase{"echoFixed", -0.5f, "1/64 T"}, FormatCase{"rotateFixed", -1, ""},
                      FormatCase{"rotateFixed", 20, ""}, FormatCase{"rotateFixed", 1.0e12f, ""},
                      FormatCase{"rotateFixed", notANumber, ""}));

// Below 1000 the whole milliseconds are kept, so 999.9 shows "999 ms"; from 1000 up the value is
// divided by 1000 and shown with two decimals, so 1200 becomes "1.20 s".
INSTANTIATE_TEST_SUITE_P(
    FreeTimes, FormatValueTextTest,
    ::testing::Values(FormatCase{"rotateFree", 5, "5 ms"}, FormatCase{"rotateFree", 999, "999 ms"},
                      FormatCase{"rotateFree", 999.9f, "999 ms"},
                      FormatCase{"rotateFree", 1000, "1.00 s"},
                      FormatCase{"rotateFree", 1200, "1.20 s"},
                      // The seconds are a single-precision quotient: 4.995f lies below 4.995.
                      FormatCase{"rotateFree", 4995, "4.99 s"},
                      FormatCase{"rotateFree", 5000, "5.00 s"},
                      FormatCase{"echoFree", 200, "200 ms"}, FormatCase{"echoFree", 1500, "1.50 s"},
                      FormatCase{"echoFree", 2000, "2.00 s"}));

// These rules print plain "0 %" when the value rounds to zero at two decimals, so ±0.004 both show
// "0 %", while ±0.01 keeps its sign and two decimals.
INSTANTIATE_TEST_SUITE_P(
    PercentsWithZeroText, FormatValueTextTest,
    ::testing::Values(FormatCase{"shape", 60, "60.00 %"}, FormatCase{"shape", 0, "0 %"},
                      FormatCase{"shape", 0.004f, "0 %"}, FormatCase{"shape", -0.004f, "0 %"},
                      FormatCase{"shape", 0.01f, "0.01 %"}, FormatCase{"shape", -0.01f, "-0.01 %"},
                      FormatCase{"shape", 3.5f, "3.50 %"}, FormatCase{"shape", -100, "-100.00 %"},
                      FormatCase{"widthPan", 0, "0 %"}, FormatCase{"widthPan", -100, "-100.00 %"},
                      FormatCase{"widthMix", 0, "0 %"}, FormatCase{"widthMix", 5.25f, "5.25 %"}));

// The other bipolar percents show their centre in the plain form.
INSTANTIATE_TEST_SUITE_P(
    PlainPercents, FormatValueTextTest,
    ::testing::Values(FormatCase{"space", 70, "70.00 %"}, FormatCase{"space", 0, "0.00 %"},
                      FormatCase{"gainColor", 100, "100.00 %"}, FormatCase{"gainMix", 0, "0.00 %"},
                      FormatCase{"gainMix", -0.0f, "0.00 %"},
                      FormatCase{"gainMix", -2.5f, "-2.50 %"}, FormatCase{"filterMix", 0, "0.00 %"},
                      FormatCase{"bendRange", 50, "50.00 %"}, FormatCase{"bendMix", 0, "0.00 %"},
                      FormatCase{"sliceMix", 0, "0.00 %"}, FormatCase{"mix", 100, "100.00 %"}));

// Below 1000 the value shows in Hz; from 1000 up it is divided by 1000, so 2140 becomes "2.14 kHz"
// and 999.99 stays in Hz.
INSTANTIATE_TEST_SUITE_P(Frequencies, FormatValueTextTest,
                         ::testing::Values(FormatCase{"filterFreq", 20, "20.00 Hz"},
                                           FormatCase{"filterFreq", 800, "800.00 Hz"},
                                           FormatCase{"filterFreq", 999.99f, "999.99 Hz"},
                                           FormatCase{"filterFreq", 1000, "1.00 kHz"},
                                           FormatCase{"filterFreq", 2140, "2.14 kHz"},
                                           FormatCase{"filterFreq", 12000, "12.00 kHz"}));

// Slice times show as whole milliseconds, with no decimals.
INSTANTIATE_TEST_SUITE_P(SliceTimes, FormatValueTextTest,
                         ::testing::Values(FormatCase{"sliceTime", 10, "10 ms"},
                                           FormatCase{"sliceTime", 50, "50 ms"},
                                           FormatCase{"sliceTime", 200, "200 ms"}));

// Exactly 0 shows as "0 dB"; every other value keeps its sign and two decimals, as in "-3.25 dB".
INSTANTIATE_TEST_SUITE_P(
    Decibels, FormatValueTextTest,
    ::testing::Values(FormatCase{"input", 0, "0 dB"}, FormatCase{"input", 0.5f, "0.50 dB"},
                      FormatCase{"input", -12, "-12.00 dB"}, FormatCase{"input", 12, "12.00 dB"},
                      FormatCase{"output", 0, "0 dB"}, FormatCase{"output", -3.25f, "-3.25 dB"}));

// The switches have no slider and so no value text.
INSTANTIATE_TEST_SUITE_P(Switches, FormatValueTextTest,
                         ::testing::Values(FormatCase{"rotateSync", 1, ""},
                                           FormatCase{"echoSync", 0, ""}));

// An empty `value` means readTypedNumber must return nothing. Text without a number expects 0, not
// an empty result.
struct ReadCase
{
    const char* text;
    ValueTextRule rule;
    std::optional<float> value;
};

// The rule is printed as its integer because the enum has no printer of its own.
std::ostream& operator<<(std::ostream& stream, const ReadCase& c)
{
    return stream << "\"" << c.text << "\" as rule " << static_cast<int>(c.rule);
}

class ReadTypedNumberTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadTypedNumberTest, ReadsTheLeadingNumberInTheUnitShown)
{
    const auto& c = GetParam();
    const auto read = readTypedNumber(c.text, c.rule);
    // An assert, not an expect, so the dereference below never reaches an empty optional.
    ASSERT_EQ(read.has_value(), c.value.has_value());
    if (read.has_value())
    {
        // Exact float equality: infinities equal themselves, and NaN rows never get this far
        // because they expect no value.
        EXPECT_EQ(*read, *c.value);
    }
}

using Rule = ValueTextRule;

// Only the leading number counts: leading spaces, a sign and an exponent are accepted. A unit that
// is not this rule's larger unit leaves the number unscaled.
INSTANTIATE_TEST_SUITE_P(
    OwnUnit, ReadTypedNumberTest,
    ::testing::Values(
        ReadCase{"250", Rule::freeTime, 250.0f}, ReadCase{"250 ms", Rule::freeTime, 250.0f},
        ReadCase{"  10.5", Rule::freeTime, 10.5f}, ReadCase{"+7", Rule::percent, 7.0f},
        ReadCase{"50 %", Rule::percent, 50.0f},
        ReadCase{"-3 dB", Rule::decibelsWithZeroText, -3.0f},
        ReadCase{"800 Hz", Rule::frequency, 800.0f}, ReadCase{"1e3", Rule::frequency, 1000.0f},
        // The decimal separator is always a point.
        ReadCase{"1,5", Rule::decibelsWithZeroText, 1.0f},
        // Other words after the number are ignored, as are units of other rules.
        ReadCase{"1.5 sec", Rule::freeTime, 1.5f}, ReadCase{"1.5 kHz", Rule::freeTime, 1.5f},
        ReadCase{"1.5 s", Rule::frequency, 1.5f}, ReadCase{"1.5 s", Rule::percent, 1.5f},
        ReadCase{"2 s", Rule::sliceTime, 2.0f}));

// Only "s" after a free time and "kHz" after a frequency multiply by 1000, in any case and with or
// without a space: "1.2s" gives 1200 and "2.14 KHZ" gives 2140. "1.5 sec" above stays 1.5.
INSTANTIATE_TEST_SUITE_P(LargerUnit, ReadTypedNumberTest,
                         ::testing::Values(ReadCase{"1.20 s", Rule::freeTime, 1200.0f},
                                           ReadCase{"1.2s", Rule::freeTime, 1200.0f},
                                           ReadCase{"4.99 S", Rule::freeTime, 4990.0f},
                                           ReadCase{" 2 s ", Rule::freeTime, 2000.0f},
                                           ReadCase{"1.50 kHz", Rule::frequency, 1500.0f},
                                           ReadCase{"1.5khz", Rule::frequency, 1500.0f},
                                           ReadCase{"2.14 KHZ", Rule::frequency, 2140.0f},
                                           ReadCase{"12.00 kHz", Rule::frequency, 12000.0f}));

// Text that does not start with a number reads as 0, not as no value; "ms 250" shows that the
// number must come first.
INSTANTIATE_TEST_SUITE_P(NoNumber, ReadTypedNumberTest,
                         ::testing::Values(ReadCase{"abc", Rule::percent, 0.0f},
                                           ReadCase{"", Rule::freeTime, 0.0f},
                                           ReadCase{"ms 250", Rule::freeTime, 0.0f},
                                           ReadCase{"s", Rule::freeTime, 0.0f},
                                           ReadCase{"mix", Rule::percent, 0.0f}));

// "1e400" is beyond float range, and "1e38 kHz" is finite until it is multiplied by 1000; both
// become infinity. NaN in any case or sign gives no value.
INSTANTIATE_TEST_SUITE_P(InfinityAndNotANumber, ReadTypedNumberTest,
                         ::testing::Values(ReadCase{"inf", Rule::percent, infinity},
                                           ReadCase{"-INF", Rule::percent, -infinity},
                                           ReadCase{"infinity s", Rule::freeTime, infinity},
                                           ReadCase{"1e400", Rule::frequency, infinity},
                                           ReadCase{"-1e400", Rule::frequency, -infinity},
                                           ReadCase{"1e38 kHz", Rule::frequency, infinity},
                                           ReadCase{"nan", Rule::percent, std::nullopt},
                                           ReadCase{"NaN", Rule::decibelsWithZeroText,
                                                    std::nullopt},
                                           ReadCase{"-nan", Rule::percent, std::nullopt},
                                           ReadCase{" nAn s", Rule::freeTime, std::nullopt}));

TEST(ReadDivisionNameTest, TakesOnlyAnExactName)
{
    EXPECT_EQ(readDivisionName("1/64 T", divisionNames), 0);
    EXPECT_EQ(readDivisionName("1/4", divisionNames), 13);
    EXPECT_EQ(readDivisionName("2 BARS", divisionNames), 19);
    // Matching is exact and case-sensitive: extra spaces, lowercase letters, a bare index or a
    // missing space are all refused.
    for (const char* refused : {"1/4 ", " 1/4", "2 bars", "13", "", "1/4T"})
        EXPECT_EQ(readDivisionName(refused, divisionNames), std::nullopt) << refused;
}

// Each row's text rule and reading belong together, and the table covers every slider
// parameter once, in the editor's order.
TEST(ParameterTextsTest, CoverTheSliderParametersWithMatchingRuleAndReading)
{
    // A real processor supplies the actual parameter list and order that the table must follow.
    TBVeyrun3DAutoPannerAudioProcessor processor;
    juce::StringArray sliderIDs;
    // Only parameters with IDs are collected, in the processor's order.
    for (auto* parameter : processor.getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            sliderIDs.add(withID->getParameterID());
    // The two sync switches have no slider, so they have no text row.
    sliderIDs.removeString("rotateSync");
    sliderIDs.removeString("echoSync");

    const auto& rows = parameterTexts();
    // An assert so that the indexed loop below cannot read past sliderIDs.
    ASSERT_EQ(static_cast<int>(rows.size()), sliderIDs.size());
    for (size_t index = 0; index < rows.size(); ++index)
    {
        const auto& row = rows[index];
        EXPECT_EQ(row.parameterID, sliderIDs[static_cast<int>(index)]);
        // The lookup must return the table's own row, at the same address, not an equal copy.
        EXPECT_EQ(findParameterText(row.parameterID), &row);
        // A division-name rule and a division-name reading must appear together or not at all.
        EXPECT_EQ(row.rule == ValueTextRule::divisionName,
                  row.reading == TypedReading::divisionName)
            << row.parameterID;
    }
    EXPECT_EQ(findParameterText("rotateSync"), nullptr);
}

// What a label shows for a value sets that value again when confirmed untouched. A value
// shown in seconds or kilohertz has two decimals of the larger unit, so it reads back as the
// nearest multiple of 10 ms or 10 Hz that the text shows; every other text shows all of its
// value.
class ValueTextRoundTripTest : public ::testing::Test
{
protected:
    // The value the parameter holds after being set to `value`, as a typed entry sets it.
    static float settle(juce::RangedAudioParameter& parameter, float value)
    {
        // The value passes through the parameter's range conversions both ways, so every probe is
        // compared in the form the parameter stores.
        return parameter.convertFrom0to1(parameter.convertTo0to1(value));
    }

    static std::vector<float> valuesAcross(juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        // The fixed probes sit on the seconds, kilohertz and zero-text thresholds and on the range
        // ends; settle moves any that fall outside a parameter's range.
        std::vector<float> values{range.start, range.end, 999.0f, 1000.0f, 1999.0f,
                                  4995.0f,     2143.57f,  0.0f,   -0.01f,  0.01f};
        // 4001 evenly spaced normalised points, from 0/4000 to 4000/4000, spread probes over the
        // whole range, including skewed parts.
        constexpr int steps = 4000;
        for (int step = 0; step <= steps; ++step)
            values.push_back(range.convertFrom0to1(static_cast<float>(step) / steps));
        for (auto& value : values)
            value = settle(parameter, value);
        return values;
    }

    static std::optional<float> readBack(const ParameterText& row, const juce::String& text)
    {
        // Number rows use the rule's unit scaling; division rows must match a name exactly and
        // return its index as a float.
        if (row.reading == TypedReading::number)
            return readTypedNumber(text, row.rule);
        if (const auto index = readDivisionName(text, divisionNames))
            return static_cast<float>(*index);
        return std::nullopt;
    }

    TBVeyrun3DAutoPannerAudioProcessor processor;
};

TEST_F(ValueTextRoundTripTest, EveryValueTextReadsBackAsItsValue)
{
    // Two decimals of seconds or kilohertz resolve to 10 of the base unit, so the nearest shown
    // value is at most 5 away; the extra 0.01 allows for float error.
    constexpr float largerUnitResolution = 5.0f + 0.01f;
    for (const auto& row : parameterTexts())
    {
        // Row IDs are processor parameter IDs, as the coverage test checks, so this lookup finds a
        // parameter.
        auto& parameter = *processor.getValueTreeState().getParameter(row.parameterID);
        int failures = 0;
        for (const float value : valuesAcross(parameter))
        {
            const auto text = formatValueText(row.parameterID, value, divisionNames);
            const auto read = readBack(row, text);
            // Unreadable text becomes NaN, so both checks below fail and the value is reported.
            const float settled = read.has_value() ? settle(parameter, *read) : notANumber;

            // Whether to allow the larger-unit tolerance is decided from the shown text's suffix,
            // not from the rule.
            const bool largerUnit = text.endsWith(" s") || text.endsWith(" kHz");
            const bool sameValue =
                largerUnit ? std::abs(settled - value) <= largerUnitResolution : settled == value;
            // Formatting the settled value must give the same text again, so confirming an
            // untouched label leaves it unchanged.
            const bool sameText = formatValueText(row.parameterID, settled, divisionNames) == text;
            // The failure count restarts for each row, and only the first three failures per row
            // are reported, so one broken rule cannot flood the output.
            if ((!sameValue || !sameText) && ++failures <= 3)
                ADD_FAILURE() << row.parameterID << ": " << value << " shows \"" << text
                              << "\", which reads back as " << settled;
        }
    }
}
} // namespace
