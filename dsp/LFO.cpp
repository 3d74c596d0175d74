#include "LFO.h"

#include "VectorTargets.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.1415927410125732; // pi rounded to single precision

// The sine of an argument within [-pi, pi] (with pi as rounded to single precision, a little
// above the true one): folded into [-pi/2, pi/2], where the Taylor series up to the 21st
// power is closer than a unit in the last place, then summed in Horner form. Written without
// branches or calls so that a loop over it vectorises; always inlined, since GCC would call it
// from the AVX2 copy of the loop.
inline __attribute__((always_inline)) double sineOfFoldedArgument(double x)
{
    // sin(x) = sin(pi - x) for x >= 0 (which may be a little below zero), and sine is odd. pi
    // is taken in two parts so that the fold loses nothing: the first difference is exact
    // wherever it is the smaller one.
    constexpr double piHigh = 3.141592653589793;
    constexpr double piLow = 1.2246467991473532e-16;
    const double magnitude = std::abs(x);
    const double r = std::copysign(1.0, x) * std::min(magnitude, (piHigh - magnitude) + piLow);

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
double sineArgument(double phaseInPeriods)
{
    return pi - 2.0 * phaseInPeriods * pi;
}

// The sine at phases within one period, by the polynomial; compiled for AVX2 as well, which
// takes four sines at once.
VEYRUN_ALSO_FOR_AVX2 void sinesAt(const double* phases, double* values, int numSamples)
{
    for (int n = 0; n < numSamples; ++n)
        values[n] = sineOfFoldedArgument(sineArgument(phases[n]));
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

double LFO::wrapped(double unwrappedPhase) const noexcept
{
    if (increment > 0.0 && unwrappedPhase >= 1.0)
        return unwrappedPhase - 1.0;
    if (increment < 0.0 && unwrappedPhase <= 0.0)
        return unwrappedPhase + 1.0;
    return unwrappedPhase;
}

double LFO::quarterAhead(double phaseInPeriods) noexcept
{
    const double ahead = phaseInPeriods + 0.25;
    return ahead >= 1.0 ? ahead - 1.0 : ahead;
}

LfoOutput LFO::render()
{
    const double current = wrapped(phase);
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
    double next = phase;
    bool withinOnePeriod = true;
    for (int n = 0; n < numSamples; ++n)
    {
        const double current = wrapped(next);
        phases[n] = current;
        quarterPhases[n] = quarterAhead(current);
        next = current + increment;
        withinOnePeriod = withinOnePeriod && current >= 0.0 && current <= 1.0;
    }
    phase = next;
    if (numSamples > 0)
        quarterPhase = quarterPhases[numSamples - 1];

    // Their values depend on nothing else. The polynomial takes the sine's argument from any
    // phase within one period: all of them, but for a rate beyond the sample rate (or NaN).
    if (settings.waveform == sine && withinOnePeriod)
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
