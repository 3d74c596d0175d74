#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

// A linearly interpolating multi-channel delay line that behaves sample for sample like
// juce::dsp::DelayLine<float, Linear>: the same capacity, the same read and write positions
// stepping backwards, the same interpolation and clamping. It is defined in the header so the
// per-sample calls inline, and it wraps its positions without integer division; the engine
// and the rooms make dozens of these calls per sample, where JUCE's out-of-line version
// dominated the processing time.
//
// Unlike JUCE's, reset() takes constant time whatever the line's length: it does not clear
// the stored samples, it forgets them. A read of a slot written before the reset gives
// silence until the slot is written again, so the line sounds exactly as a cleared one. A
// transport start can so clear seconds of echo without a spike on the audio thread.
class LinearDelayLine
{
public:
    explicit LinearDelayLine(int maximumDelayInSamples = 0)
    {
        setMaximumDelayInSamples(maximumDelayInSamples);
    }

    void prepare(const juce::dsp::ProcessSpec& spec)
    {
        numChannels = static_cast<int>(spec.numChannels);
        samples.assign(static_cast<size_t>(numChannels * totalSize), 0.0f);
        writePos.assign(spec.numChannels, 0);
        readPos.assign(spec.numChannels, 0);
        writtenSinceReset.assign(spec.numChannels, 0);
        reset();
    }

    void setMaximumDelayInSamples(int maximumDelayInSamples)
    {
        totalSize = juce::jmax(4, maximumDelayInSamples + 1);
        samples.assign(static_cast<size_t>(numChannels * totalSize), 0.0f);
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    void reset() noexcept
    {
        std::fill(writePos.begin(), writePos.end(), 0);
        std::fill(readPos.begin(), readPos.end(), 0);
        std::fill(writtenSinceReset.begin(), writtenSinceReset.end(), 0);
    }

    void setDelay(float newDelayInSamples) noexcept
    {
        delay = juce::jlimit(0.0f, static_cast<float>(totalSize - 1), newDelayInSamples);
        delayInt = static_cast<int>(std::floor(delay));
        delayFrac = delay - static_cast<float>(delayInt);
    }

    float getDelay() const noexcept { return delay; }

    void pushSample(int channel, float sample) noexcept
    {
        const auto index = static_cast<size_t>(channel);
        auto& position = writePos[index];
        channelData(channel)[position] = sample;
        position = stepBack(position);
        if (writtenSinceReset[index] < totalSize)
            ++writtenSinceReset[index];
    }

    float popSample(int channel) noexcept
    {
        auto& position = readPos[static_cast<size_t>(channel)];
        int index1 = position + delayInt;
        if (index1 >= totalSize)
            index1 -= totalSize;
        const int index2 = index1 + 1 == totalSize ? 0 : index1 + 1;

        const float* data = channelData(channel);
        float value1 = data[index1];
        float value2 = data[index2];
        if (holdsForgottenSamples(channel))
        {
            value1 = wasWrittenSinceReset(channel, index1) ? value1 : 0.0f;
            value2 = wasWrittenSinceReset(channel, index2) ? value2 : 0.0f;
        }
        position = stepBack(position);
        return value1 + delayFrac * (value2 - value1);
    }

private:
    // Until every slot has been written once after a reset, some hold what the reset forgot.
    bool holdsForgottenSamples(int channel) const noexcept
    {
        return writtenSinceReset[static_cast<size_t>(channel)] < totalSize;
    }

    // The slot one step after the write position holds the newest sample, the write position
    // itself the oldest: a slot was written this many pushes ago.
    bool wasWrittenSinceReset(int channel, int slot) const noexcept
    {
        const auto index = static_cast<size_t>(channel);
        int pushesAgo = slot - writePos[index];
        if (pushesAgo <= 0)
            pushesAgo += totalSize;
        return pushesAgo <= writtenSinceReset[index];
    }

    float* channelData(int channel) noexcept
    {
        return samples.data() + static_cast<size_t>(channel) * static_cast<size_t>(totalSize);
    }

    int stepBack(int position) const noexcept
    {
        return position == 0 ? totalSize - 1 : position - 1;
    }

    std::vector<float> samples; // channel after channel, totalSize each
    std::vector<int> writePos, readPos;
    std::vector<int> writtenSinceReset; // per channel, counted up to totalSize
    int numChannels = 0;
    int totalSize = 4;
    float delay = 0.0f, delayFrac = 0.0f;
    int delayInt = 0;
};
