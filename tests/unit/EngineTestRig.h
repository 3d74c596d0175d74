#pragma once

#include "dsp/EffectEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

// An effect engine prepared for one rate and channel count, with the transport playing and the
// room silenced, so that a test can follow a signal through the rest of the chain exactly.
class EngineTestRig
{
public:
    EngineTestRig(double sampleRate, int numChannels);

    // From now on the rotation stands still at `phase`: the synced clock runs at a tempo of 0.
    // The stored tempo follows, which parks the echo at the far end of its line.
    void holdRotationAt(double phase);

    // Processes a copy of `input` in blocks of at most `blockSize` samples.
    juce::AudioBuffer<float> process(const juce::AudioBuffer<float>& input, int blockSize = 512);

    static juce::AudioBuffer<float> constant(int numChannels, int length, float value);
    static juce::AudioBuffer<float> impulse(int numChannels, int length, int position, float value);
    static juce::AudioBuffer<float> noise(int numChannels, int length, float amplitude,
                                          juce::int64 seed = 1);

    EffectEngine engine;
    float tempo = 120.0f;

private:
    class PlayingPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;
    };

    PlayingPlayHead playHead;
};
