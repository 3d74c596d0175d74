/*
 * Converts slider parameter values to the text their labels show, and converts text typed into a
 * label back to a value. One table of 19 rows, built once, pairs each slider's parameter ID with a
 * caption, a ValueTextRule and a TypedReading. formatValueText finds a row with a linear search on
 * the ID and hands the value to applyRule, which chooses one formatter for each rule.
 * readTypedNumber and readDivisionName go the other way, and each reads its text without looking
 * at the table.
 */
#include "ValueText.h"

#include "processor/ParameterConstants.h"

#include <cmath>
#include <limits>

namespace
{
// Values this close to the centre of a bipolar parameter show as a plain 0.
constexpr double zeroTextBound = 0.005;
// The factor between milliseconds and seconds, and between hertz and kilohertz, that
// readTypedNumber applies when the text ends in the larger unit.
constexpr double unitsPerLargerUnit = 1000.0;

juce::String withUnit(const juce::String& number, const char* unit)
{
    // Always exactly one space before the unit, for example "12.50 %".
    return number + " " + unit;
}

// Adding zero turns a negative zero into zero, which prints without a minus sign.
juce::String twoDecimals(double number)
{
    return juce::String(number + 0.0, 2);
}

// Both bounds are exclusive. -0.004 shows as "0 %", while 0.005 is not counted as zero and goes
// through twoDecimals.
bool showsAsZero(double value)
{
    return -zeroTextBound < value && value < zeroTextBound;
}

// The range test also fails for NaN, so a NaN value gives the empty text.
juce::String divisionNameText(float value, const juce::StringArray& divisionNames)
{
    // Only an index that an int can hold is looked up; the names themselves are bounds-checked.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return {};
    // The cast truncates toward zero, so 2.9 reads name 2 and -0.5 reads name 0. With the editor's
    // names, 13.2 shows "1/4".
    return divisionNames[static_cast<int>(value)];
}

// Milliseconds are compared whole with one second; the seconds are worked out in single
// precision, so 4995 ms shows as 4.99 s.
juce::String freeTimeText(float value)
{
    // The fraction is dropped before the 1000 ms test. 999.9 becomes 999 and shows "999 ms", and
    // 1234.7 becomes 1234 and shows "1.23 s".
    const float milliseconds = std::trunc(value);
    if (milliseconds < 1000.0f)
        return withUnit(juce::String(static_cast<double>(milliseconds), 0), "ms");
    return withUnit(twoDecimals(static_cast<double>(milliseconds / 1000.0f)), "s");
}

juce::String frequencyText(float value)
{
    // Unlike free times, frequencies are not truncated. 999.99 shows "999.99 Hz" and 1000 shows
    // "1.00 kHz".
    if (value >= 1000.0f)
        return withUnit(twoDecimals(static_cast<double>(value / 1000.0f)), "kHz");
    return withUnit(twoDecimals(static_cast<double>(value)), "Hz");
}

juce::String textWithZero(double value, const char* unit)
{
    // The zero case has no decimals ("0 dB"), while every other value has two ("0.01 dB").
    return showsAsZero(value) ? withUnit("0", unit) : withUnit(twoDecimals(value), unit);
}

juce::String applyRule(ValueTextRule rule, float value, const juce::StringArray& divisionNames)
{
    const auto wide = static_cast<double>(value);
    switch (rule)
    {
    case ValueTextRule::divisionName:
        return divisionNameText(value, divisionNames);
    case ValueTextRule::freeTime:
        return freeTimeText(value);
    case ValueTextRule::percentWithZeroText:
        return textWithZero(wide, "%");
    case ValueTextRule::percent:
        return withUnit(twoDecimals(wide), "%");
    case ValueTextRule::frequency:
        return frequencyText(value);
    case ValueTextRule::sliceTime:
        return withUnit(juce::String(wide, 0), "ms");
    case ValueTextRule::decibelsWithZeroText:
        return textWithZero(wide, "dB");
    }
    // Reached only for a rule value outside the named cases, which gets the empty text.
    return {};
}

// A number beyond float's range becomes the infinity of its sign, which clamps like any number
// past the range's end.
float toFloat(double number)
{
    constexpr auto largest = static_cast<double>(std::numeric_limits<float>::max());
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    if (std::abs(number) > largest)
        return number > 0 ? infinity : -infinity;
    return static_cast<float>(number);
}

// The unit that the rule's value text switches to for large values, if it has one.
const char* largerUnitOf(ValueTextRule rule)
{
    // Every other rule returns nullptr, so "5 kHz" typed for a percent parameter reads as 5.
    switch (rule)
    {
    case ValueTextRule::freeTime:
        return "s";
    case ValueTextRule::frequency:
        return "kHz";
    default:
        return nullptr;
    }
}
} // namespace

// A function-local static is built once on the first call, and C++ makes that initialisation
// thread-safe. Each row holds a reference to a ParameterIDs string, so the IDs must outlive every
// use of the table.
const std::array<ParameterText, 19>& parameterTexts()
{
    namespace id = ParameterIDs;
    using Rule = ValueTextRule;
    constexpr auto number = TypedReading::number;
    constexpr auto name = TypedReading::divisionName;
    // Captions repeat: "MIX" appears six times and "ROTATE" and "ECHO" twice each. Only the ID
    // tells rows apart.
    static const std::array<ParameterText, 19> rows{{
        {id::rotateFixed, "ROTATE", Rule::divisionName, name},
        {id::rotateFree, "ROTATE", Rule::freeTime, number},
        {id::shape, "SHAPE", Rule::percentWithZeroText, number},
        {id::space, "SPACE", Rule::percent, number},
        {id::echoFixed, "ECHO", Rule::divisionName, name},
        {id::echoFree, "ECHO", Rule::freeTime, number},
        {id::gainColor, "COLOR", Rule::percent, number},
        {id::gainMix, "MIX", Rule::percent, number},
        {id::filterFreq, "FREQ", Rule::frequency, number},
        {id::filterMix, "MIX", Rule::percent, number},
        {id::widthPan, "PAN", Rule::percentWithZeroText, number},
        {id::widthMix, "MIX", Rule::percentWithZeroText, number},
        {id::bendRange, "RANGE", Rule::percent, number},
        {id::bendMix, "MIX", Rule::percent, number},
        {id::sliceTime, "TIME", Rule::sliceTime, number},
        {id::sliceMix, "MIX", Rule::percent, number},
        {id::input, "IN", Rule::decibelsWithZeroText, number},
        {id::mix, "MIX", Rule::percent, number},
        {id::output, "OUT", Rule::decibelsWithZeroText, number},
    }};
    return rows;
}

const ParameterText* findParameterText(const juce::String& parameterID)
{
    // The first row whose ID equals the given one wins. The Sync IDs have no row, so they fall
    // through to nullptr.
    for (const auto& row : parameterTexts())
        if (row.parameterID == parameterID)
            return &row;
    return nullptr;
}

juce::String formatValueText(const juce::String& parameterID, float value,
                             const juce::StringArray& divisionNames)
{
    const auto* row = findParameterText(parameterID);
    return row != nullptr ? applyRule(row->rule, value, divisionNames) : juce::String();
}

std::optional<float> readTypedNumber(const juce::String& text, ValueTextRule rule)
{
    // readDoubleValue moves `rest` past the number it reads, which leaves only the text after the
    // number for the unit test.
    auto rest = text.getCharPointer();
    double number = juce::CharacterFunctions::readDoubleValue(rest);
    if (std::isnan(number))
        return std::nullopt;

    const auto* largerUnit = largerUnitOf(rule);
    // The rest is trimmed and compared without letter case. "2.5s", "2.5 S" and "2.5 s " all
    // become 2500, but "2.5 sec" stays 2.5.
    if (largerUnit != nullptr && juce::String(rest).trim().equalsIgnoreCase(largerUnit))
        number *= unitsPerLargerUnit;
    return toFloat(number);
}

std::optional<int> readDivisionName(const juce::String& text,
                                    const juce::StringArray& divisionNames)
{
    // The match is case-sensitive and returns the first equal name. With the editor's names, "1/4"
    // gives 13 and "1/4 t" gives nothing.
    const int index = divisionNames.indexOf(text);
    if (index < 0)
        return std::nullopt;
    return index;
}
