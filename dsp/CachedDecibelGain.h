#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// juce::Decibels::decibelsToGain with its last result kept: a level that stays the same from
// call to call (a parameter between changes, or one value shared by every channel of a
// sample) costs a comparison instead of a power function, and gives the identical gain.
template <typename FloatType> class CachedDecibelGain
{
public:
    FloatType operator()(FloatType decibels) noexcept
    {
        if (decibels != lastDecibels)
        {
            lastDecibels = decibels;
            lastGain = juce::Decibels::decibelsToGain(decibels);
        }
        return lastGain;
    }

private:
    FloatType lastDecibels = 0;
    FloatType lastGain = 1;
};
