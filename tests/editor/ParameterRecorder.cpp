/*
 * Listens to one parameter for its lifetime and appends "begin", "end" or "value x" to events, in
 * arrival order.
 */
#include "ParameterRecorder.h"

ParameterRecorder::ParameterRecorder(juce::AudioProcessorParameter& watched) : parameter(watched)
{
    parameter.addListener(this);
}

ParameterRecorder::~ParameterRecorder()
{
    parameter.removeListener(this);
}

void ParameterRecorder::parameterValueChanged(int, float value)
{
    events.add("value " + juce::String(value));
}

void ParameterRecorder::parameterGestureChanged(int, bool starting)
{
    events.add(starting ? "begin" : "end");
}
