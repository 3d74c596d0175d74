#include "LFO.h"

#include <cmath>

namespace
{
constexpr double pi = 3.1415927410125732; // pi rounded to single precision

// The sine of an argument within [-pi, pi] (with pi as rounded to single precision, a little
// above the true one): folded into [-pi/2, pi/2], where the Taylor series up to the 21st
// power is closer than a unit in the last place, then summed in Horner form. Written without
// branches or calls so that a loop over it vectorises.
double sineOfFoldedArgument(double x)
{
    // sin(x) = sin(+-pi - x); pi in two parts, so that the fold loses nothing. The first
    // difference is exact, x lying within a factor of two of piHigh.
    constexpr double piHigh = 3.141592653589793;
    constexpr double piLow = 1.2246467991473532e-16;
    constexpr double halfPi = 1.5707963267948966;
    const double folded = (std::copysign(piHigh, x) - x) + std::copysign(piLow, x);
    const double r = std::abs(x) > halfPi ? folded : x;

    const double r2 = r * r;
    double series = 1.0 / 51090942171709440000.0; // 1 / 21!
    series = series * r2 - 1.0 / 121645100408832000.0;
    series = series * r2 + 1.0 / 355687428096000.0;
    series = series * r2 - 1.0 / 1307674368000.0;
    series = series * r2 + 1.0 / 6227020800.0;
    series = series * r2 - 1.0 / 39916800.0;
    series = series * r2 + 1.0 / 362880.0;
    series = series * r2 - 1.0 / 5040.0;
    series = series * r2 + 1.0 / 120.0;
    series = series * r2 - 1.0 / 6.0;
    return r + r * r2 * series;
}
} // namespace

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

bool LFO::isInStepWith(const LFO& other) const noexcept
{
    return settings.waveform == other.settings.waveform &&
           settings.frequency == other.settings.frequency && sampleRate == other.sampleRate &&
           increment == other.increment && phase == other.phase;
}

double LFO::nextPhase() const noexcept
{
    double current = phase;
    if (increment > 0.0 && current >= 1.0)
        current -= 1.0;
    else if (increment < 0.0 && current <= 0.0)
        current += 1.0;
    return current;
}

double LFO::quarterAhead(double phaseInPeriods) noexcept
{
    const double ahead = phaseInPeriods + 0.25;
    return ahead >= 1.0 ? ahead - 1.0 : ahead;
}

LfoOutput LFO::render()
{
    const double current = nextPhase();
    quarterPhase = quarterAhead(current);

    const double value = waveformAt(current);
    const double quarterValue = waveformAt(quarterPhase);
    phase = current + increment;
    return {value, -value, quarterValue, -quarterValue};
}

void LFO::renderBlock(double* phases, double* values, double* quarterPhases, double* quarterValues,
                      int numSamples)
{
    // The phases step one after the other, exactly as render() steps them.
    for (int n = 0; n < numSamples; ++n)
    {
        const double current = nextPhase();
        phases[n] = current;
        quarterPhase = quarterPhases[n] = quarterAhead(current);
        phase = current + increment;
    }

    // Their values depend on nothing else.
    if (settings.waveform == sine)
    {
        sinesAt(phases, values, numSamples);
        sinesAt(quarterPhases, quarterValues, numSamples);
        return;
    }
    for (int n = 0; n < numSamples; ++n)
    {
        values[n] = waveformAt(phases[n]);
        quarterValues[n] = waveformAt(quarterPhases[n]);
    }
}

double LFO::sineArgument(double x) noexcept
{
    return pi - 2.0 * x * pi;
}

void LFO::sinesAt(const double* phases, double* values, int numSamples)
{
    for (int n = 0; n < numSamples; ++n)
        values[n] = sineOfFoldedArgument(sineArgument(phases[n]));

    // A phase outside [0, 1] (a rate beyond the sample rate, or NaN) cannot be folded.
    for (int n = 0; n < numSamples; ++n)
        if (!(std::abs(sineArgument(phases[n])) <= pi))
            values[n] = std::sin(sineArgument(phases[n]));
}

double LFO::waveformAt(double x) const
{
    switch (settings.waveform)
    {
    case triangle:
        return 2.0 * std::abs(2.0 * x - 1.0) - 1.0;
    case sine:
        return std::sin(sineArgument(x));
    case saw:
        return 2.0 * x - 1.0;
    default:
        return 0.0;
    }
}
