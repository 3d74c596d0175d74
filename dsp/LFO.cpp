#include "LFO.h"

#include <cmath>

namespace
{
constexpr double pi = 3.1415927410125732; // pi rounded to single precision
}

bool LFO::prepare(double newSampleRate)
{
    reset();
    sampleRate = newSampleRate;
    increment = settings.frequency / sampleRate;
    return true;
}

void LFO::reset() noexcept
{
    quarterPhase = 0.25;
    phase = 0.0;
}

void LFO::setSettings(const LfoSettings& newSettings)
{
    // Written as a negated equality so that a NaN frequency also counts as new.
    if (!(newSettings.frequency == settings.frequency))
        increment = newSettings.frequency / sampleRate;

    settings = newSettings;
}

LfoOutput LFO::render()
{
    // The previous call left the phase unwrapped; one step back into range is enough for any
    // rate below the sample rate.
    double current = phase;
    if (increment > 0.0 && current >= 1.0)
        current -= 1.0;
    else if (increment < 0.0 && current <= 0.0)
        current += 1.0;

    quarterPhase = current + 0.25;
    if (quarterPhase >= 1.0)
        quarterPhase -= 1.0;

    const double value = waveformAt(current);
    const double quarterValue = waveformAt(quarterPhase);
    phase = current + increment;
    return {value, -value, quarterValue, -quarterValue};
}

double LFO::waveformAt(double x) const
{
    switch (settings.waveform)
    {
    case triangle:
        return 2.0 * std::abs(2.0 * x - 1.0) - 1.0;
    case sine:
        return std::sin(pi - 2.0 * x * pi);
    case saw:
        return 2.0 * x - 1.0;
    default:
        return 0.0;
    }
}
