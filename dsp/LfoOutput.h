#pragma once

// One step of an oscillator: its waveform at the current phase, a quarter period ahead, and
// both inverted, so a caller can drive several modulation targets from a single render.
struct LfoOutput
{
    double value = 0.0;
    double inverted = 0.0;
    double quarterValue = 0.0;
    double quarterInverted = 0.0;
};
