#pragma once

// What an LFO plays: the waveform (0 triangle, 1 sine, 2 saw, anything else silence) and its
// rate in hertz.
struct LfoSettings
{
    int waveform = 0;
    double frequency = 0.0;
};
