#pragma once

#include "LfoOutput.h"

// A source of control signals that is prepared for a sample rate and then rendered one step
// at a time.
class IAudioSignalGenerator
{
public:
    virtual ~IAudioSignalGenerator() = default;

    virtual bool prepare(double sampleRate) = 0;
    virtual LfoOutput render() = 0;
};
