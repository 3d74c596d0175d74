#pragma once

#include "IAudioSignalGenerator.h"
#include "LfoSettings.h"

// A low-frequency oscillator that renders its waveform and the same waveform a quarter period
// ahead on every call. The rooms keep one per channel to move their modulated delays.
class LFO : public IAudioSignalGenerator
{
public:
    enum Waveform
    {
        triangle = 0,
        sine = 1,
        saw = 2
    };

    // How far renderBlock's sine values may lie from render()'s.
    static constexpr double blockSineError = 1.0e-15;

    LFO() = default;

    // Restarts the phase; always succeeds.
    bool prepare(double newSampleRate) override;

    // Restarts the phase, as prepare does, keeping the rate.
    void reset() noexcept;

    // Returns the waveform at the current phase and advances the phase by one step.
    LfoOutput render() override;

    // Renders the next numSamples steps at once, leaving the oscillator where that many
    // render() calls would: the phase of each step and the phase a quarter period ahead, and
    // the waveform at both. The phases are render()'s exactly. The sine is evaluated over the
    // whole block by a polynomial that the compiler vectorises and lies within blockSineError
    // of render()'s std::sin; a caller that needs render()'s value itself has waveformAt.
    void renderBlock(double* phases, double* values, double* quarterPhases, double* quarterValues,
                     int numSamples);

    // The waveform at a phase, as render() gives it.
    double waveformAt(double phaseInPeriods) const;

    // Whether this oscillator renders what `other` does from here on: the same waveform, rate
    // and phase.
    bool isInStepWith(const LFO& other) const noexcept;

    // A new frequency takes effect from the next render; the phase is kept.
    void setSettings(const LfoSettings& newSettings);
    LfoSettings getSettings() const { return settings; }

private:
    // The phase of a step: the previous step left it unwrapped, and one step back into range
    // is enough for any rate below the sample rate.
    double wrapped(double unwrappedPhase) const noexcept;
    static double quarterAhead(double phaseInPeriods) noexcept;

    LfoSettings settings;
    double sampleRate = 0.0;
    double phase = 0.0;
    double increment = 0.0;
    double quarterPhase = 0.0;
};
