#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// How a slider parameter's value is written while its label shows the value.
enum class ValueTextRule
{
    divisionName,         // the name of the tempo division at the value's index
    freeTime,             // whole milliseconds, or seconds with two decimals from 1000 ms
    percentWithZeroText,  // two decimals, or "0 %" within half a hundredth of the centre
    percent,              // two decimals, "0.00 %" at the centre as well
    frequency,            // hertz, or kilohertz from 1000 Hz, with two decimals
    sliceTime,            // whole milliseconds
    decibelsWithZeroText, // two decimals, or "0 dB" within half a hundredth of 0
};

// How a text confirmed in a parameter's label is read.
enum class TypedReading
{
    number,       // the leading number, read each time a confirmed edit changes the label's text
    divisionName, // exactly one of the division names, read whenever the label's editor closes
};

// One slider parameter as its label shows it: the caption at rest, the value text while the
// value is shown, and how a typed text sets the parameter.
struct ParameterText
{
    const juce::String& parameterID;
    const char* caption;
    ValueTextRule rule;
    TypedReading reading;
};

// The 19 slider parameters, in the editor's order.
const std::array<ParameterText, 19>& parameterTexts();

// The row of one slider parameter, or nullptr for an ID that has no slider (the Sync switches).
const ParameterText* findParameterText(const juce::String& parameterID);

// The text a slider parameter's label shows for a raw value in the parameter's own unit. The
// division names are read for the two tempo-division parameters only; any ID without a slider
// gives the empty text.
juce::String formatValueText(const juce::String& parameterID, float value,
                             const juce::StringArray& divisionNames);

// The value a text typed into a numeric label stands for, in the parameter's own unit: the
// number at the start of the text (0 when there is none), whatever follows it. A value text's
// larger unit after the number ("s" for free times, "kHz" for frequencies, in any letter case,
// with or without a space) scales it back to milliseconds or hertz, so a value text reads back
// as the value it shows. A text that reads as not-a-number gives nothing.
std::optional<float> readTypedNumber(const juce::String& text, ValueTextRule rule);

// The index of the division name that the text is exactly (letter case counting, nothing
// trimmed), or nothing.
std::optional<int> readDivisionName(const juce::String& text,
                                    const juce::StringArray& divisionNames);
