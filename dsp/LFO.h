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

    LFO() = default;

    // Restarts the phase; always succeeds.
    bool prepare(double newSampleRate) override;

    // Restarts the phase, as prepare does, keeping the rate.
    void reset() noexcept;

    // Returns the waveform at the current phase and advances the phase by one step.
    LfoOutput render() override;

    // A new frequency takes effect from the next render; the phase is kept.
    void setSettings(const LfoSettings& newSettings);
    LfoSettings getSettings() const { return settings; }

private:
    double waveformAt(double phaseInPeriods) const;

    LfoSettings settings;
    double sampleRate = 0.0;
    double phase = 0.0;
    double increment = 0.0;
    double quarterPhase = 0.0;
};
