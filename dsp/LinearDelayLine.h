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
        reset();
    }

    void setMaximumDelayInSamples(int maximumDelayInSamples)
    {
        totalSize = juce::jmax(4, maximumDelayInSamples + 1);
        samples.assign(static_cast<size_t>(numChannels * totalSize), 0.0f);
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    void reset()
    {
        std::fill(writePos.begin(), writePos.end(), 0);
        std::fill(readPos.begin(), readPos.end(), 0);
        std::fill(samples.begin(), samples.end(), 0.0f);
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
        auto& position = writePos[static_cast<size_t>(channel)];
        channelData(channel)[position] = sample;
        position = stepBack(position);
    }

    float popSample(int channel) noexcept
    {
        auto& position = readPos[static_cast<size_t>(channel)];
        int index1 = position + delayInt;
        if (index1 >= totalSize)
            index1 -= totalSize;
        const int index2 = index1 + 1 == totalSize ? 0 : index1 + 1;

        const float* data = channelData(channel);
        const float value1 = data[index1];
        const float value2 = data[index2];
        position = stepBack(position);
        return value1 + delayFrac * (value2 - value1);
    }

private:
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
    int numChannels = 0;
    int totalSize = 4;
    float delay = 0.0f, delayFrac = 0.0f;
    int delayInt = 0;
};
