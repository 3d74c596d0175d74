#include "RoomDelayLine.h"

RoomDelayLine::RoomDelayLine() = default;

void RoomDelayLine::prepare(const juce::dsp::ProcessSpec& spec)
{
    line.prepare(spec);
}

void RoomDelayLine::reset()
{
    line.reset();
}

void RoomDelayLine::setDelay(float delayInSamples)
{
    // Long rooms at high sample rates ask for more than the line holds; they get the longest
    // delay it has.
    line.setDelay(juce::jlimit(0.0f, static_cast<float>(capacityInSamples), delayInSamples));
}
