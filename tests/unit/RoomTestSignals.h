/*
 * Helpers for room tests: they prepare a ReverbProcessorBase from a rate, channel count and block
 * size, build impulse, silence and seeded noise buffers, and run a buffer through the room either
 * whole or as consecutive in-place views. Measurements report peak magnitude (infinite on any
 * non-finite sample), the first non-zero sample, and exact equality.
 */
#pragma once

#include "dsp/ReverbProcessorBase.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// Signals and set-ups shared by the room tests.
namespace roomtest
{
// The settings the effect engine hands its room.
inline ReverbSettings engineSettings()
{
    // The values are given in ReverbSettings' field order.
    return {20000.0f, 0.6f, 0.3f, 0.4f, 2.25f, 1.0f};
}

inline void prepare(ReverbProcessorBase& room, double sampleRate, int numChannels = 2,
                    int blockSize = 512)
{
    // The block size given here is the largest the room is prepared for. Buffers passed to process
    // should stay within it.
    room.prepare(
        {sampleRate, static_cast<juce::uint32>(blockSize), static_cast<juce::uint32>(numChannels)});
}

inline juce::AudioBuffer<float> impulse(int numChannels, int numSamples, float amplitude = 1.0f)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    // Cleared explicitly rather than relying on what the constructor leaves in the buffer.
    buffer.clear();
    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample(channel, 0, amplitude);
    return buffer;
}

inline juce::AudioBuffer<float> silence(int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    buffer.clear();
    return buffer;
}

// Uniform noise in [-1, 1), the same for every run with the same seed.
inline juce::AudioBuffer<float> noise(int numChannels, int numSamples, juce::int64 seed = 1)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample(channel, n, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

inline void process(ReverbProcessorBase& room, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    room.process(buffer, midi);
}

// Processes the buffer in consecutive calls of the given lengths, the last one taking the rest.
inline void processInPieces(ReverbProcessorBase& room, juce::AudioBuffer<float>& buffer,
                            const std::vector<int>& lengths)
{
    // For 1000 samples with lengths {300, 1000}, the calls get 300 and then min(1000, 700) = 700.
    // With {100}, the calls get 100 and then the remaining 900. An empty buffer leads to no call.
    int start = 0;
    for (size_t piece = 0; start < buffer.getNumSamples(); ++piece)
    {
        const int remaining = buffer.getNumSamples() - start;
        const int length = piece < lengths.size() ? std::min(lengths[piece], remaining) : remaining;
        // The view points into the same memory starting at start, so the room processes the
        // original buffer in place.
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                      start, length);
        process(room, view);
        start += length;
    }
}

inline float peakMagnitude(const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const float sample = buffer.getSample(channel, n);
            // Stops at the first NaN or infinity, so a blown-up output fails any finite bound.
            if (!std::isfinite(sample))
                return std::numeric_limits<float>::infinity();
            peak = std::max(peak, std::abs(sample));
        }
    return peak;
}

// The index of the first sample of a channel that is not zero, or -1.
inline int firstNonZero(const juce::AudioBuffer<float>& buffer, int channel, int from = 0)
{
    // from lets a caller search on past an earlier hit.
    for (int n = from; n < buffer.getNumSamples(); ++n)
        if (buffer.getSample(channel, n) != 0.0f)
            return n;
    return -1;
}

inline bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int n = 0; n < a.getNumSamples(); ++n)
            if (a.getSample(channel, n) != b.getSample(channel, n))
                return false;
    return true;
}
} // namespace roomtest
