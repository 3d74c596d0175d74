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
