#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// A linearly interpolating multi-channel delay line that behaves sample for sample like
// juce::dsp::DelayLine<float, Linear>: the same capacity, the same read and write positions
// stepping backwards, the same interpolation and clamping. It is defined in the header so the
// per-sample calls inline, and it wraps its positions without integer division; the engine's
// echo, width and bend lines make these calls on every sample, where JUCE's out-of-line version
// dominated the processing time. The block calls each stand for a run of per-sample calls and
// give exactly what those would, as loops over whole stretches of the storage.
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
        delay = limitDelay(newDelayInSamples, static_cast<float>(totalSize - 1));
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

    // The same as `numSamples` calls of pushSample.
    void pushBlock(int channel, const float* input, int numSamples) noexcept
    {
        const auto index = static_cast<size_t>(channel);
        float* data = channelData(channel);
        int position = writePos[index];
        // The positions step backwards: each stretch down to the start of the storage is one
        // copy, then the position wraps to the end.
        for (int done = 0; done < numSamples;)
        {
            const int length = std::min(numSamples - done, position + 1);
            float* destination = data + position;
            for (int k = 0; k < length; ++k)
                destination[-k] = input[done + k];
            done += length;
            position -= length;
            if (position < 0)
                position += totalSize;
        }
        writePos[index] = position;
        writtenSinceReset[index] = std::min(totalSize, writtenSinceReset[index] + numSamples);
    }

    // The same as `numSamples` calls of popSample with no push in between.
    //
    // A caller that alternates pops and pushes may take a block of pops before the block of
    // pushes only where the pops read nothing that those pushes write: see
    // getLongestBlockBeforePushes.
    void popBlock(int channel, float* output, int numSamples) noexcept
    {
        const float* data = channelData(channel);
        const bool masked = holdsForgottenSamples(channel);

        int index1 = readPos[static_cast<size_t>(channel)] + delayInt;
        if (index1 >= totalSize)
            index1 -= totalSize;
        for (int done = 0; done < numSamples;)
        {
            // At the end of the storage the second sample of the pair wraps to its start.
            if (index1 == totalSize - 1)
            {
                output[done++] = interpolate(channel, data, index1, 0, masked);
                index1 = totalSize - 2;
                continue;
            }
            // Down to the start of the storage, both samples of each pair are consecutive.
            const int length = std::min(numSamples - done, index1 + 1);
            if (masked)
                popStretchMasked(channel, data + index1, output + done, length);
            else
                popStretch(data + index1, output + done, length);
            done += length;
            index1 -= length;
            if (index1 < 0)
                index1 += totalSize;
        }

        skipPops(channel, numSamples);
    }

    // The same as `numSamples` calls of popSample whose results are not needed.
    void skipPops(int channel, int numSamples) noexcept
    {
        auto& position = readPos[static_cast<size_t>(channel)];
        position -= numSamples % totalSize;
        if (position < 0)
            position += totalSize;
    }

    // The longest block of pops that may run ahead of the pushes it alternates with, pop first,
    // at the current delay: its pops then read only samples pushed before the block. A pop
    // reads the samples pushed the delay's whole samples and one more before it; with no whole
    // sample of delay the latter is the sample just before, so the block is a single pop.
    int getLongestBlockBeforePushes() const noexcept { return std::max(1, delayInt); }

    // The same as `numSamples` times a push of input[k] followed by a pop into output[k].
    void pushThenPopBlock(int channel, const float* input, float* output, int numSamples) noexcept
    {
        // Pushed first, a sample is read back after the delay's whole samples: a block of pops
        // no longer than that reads only what was pushed before it.
        if (delayInt == 0)
        {
            for (int k = 0; k < numSamples; ++k)
            {
                pushSample(channel, input[k]);
                output[k] = popSample(channel);
            }
            return;
        }
        for (int done = 0; done < numSamples; done += delayInt)
        {
            const int length = std::min(numSamples - done, delayInt);
            popBlock(channel, output + done, length);
            pushBlock(channel, input + done, length);
        }
    }

    // The same as, for each sample, setDelay(delays[k]) then a push of input[k] followed by a
    // pop into output[k]. The line keeps the last delay.
    void pushThenPopBlock(int channel, const float* input, const float* delays, float* output,
                          int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        // The positions, the count and the delay live in locals for the loop: the compiler
        // could not keep the members in registers while samples are stored into the line.
        const auto index = static_cast<size_t>(channel);
        float* data = channelData(channel);
        const int size = totalSize;
        const auto longest = static_cast<float>(size - 1);
        int write = writePos[index];
        int read = readPos[index];
        int written = writtenSinceReset[index];

        for (int k = 0; k < numSamples; ++k)
        {
            const float newDelay = limitDelay(delays[k], longest);
            const auto whole = static_cast<int>(std::floor(newDelay));
            const float fraction = newDelay - static_cast<float>(whole);

            data[write] = input[k];
            write = write == 0 ? size - 1 : write - 1;
            written += written < size ? 1 : 0;

            int index1 = read + whole;
            if (index1 >= size)
                index1 -= size;
            const int index2 = index1 + 1 == size ? 0 : index1 + 1;
            float value1 = data[index1];
            float value2 = data[index2];
            if (written < size)
            {
                value1 = pushesAgo(index1, write, size) <= written ? value1 : 0.0f;
                value2 = pushesAgo(index2, write, size) <= written ? value2 : 0.0f;
            }
            read = read == 0 ? size - 1 : read - 1;
            output[k] = value1 + fraction * (value2 - value1);
        }

        writePos[index] = write;
        readPos[index] = read;
        writtenSinceReset[index] = written;
        setDelay(delays[numSamples - 1]);
    }

private:
    // The delay within [0, longest], as JUCE's line clamps it; a delay that is no number reads
    // as none, since the whole samples taken from it must be a valid position.
    static float limitDelay(float delayInSamples, float longest) noexcept
    {
        return delayInSamples > 0.0f ? std::min(delayInSamples, longest) : 0.0f;
    }

    // Linear interpolation from the sample at `pair[-k]` towards the one after it, for each k.
    void popStretch(const float* pair, float* output, int length) const noexcept
    {
        const float fraction = delayFrac;
        for (int k = 0; k < length; ++k)
        {
            const float value1 = pair[-k];
            const float value2 = pair[1 - k];
            output[k] = value1 + fraction * (value2 - value1);
        }
    }

    // popStretch where slots written before the reset read as silence.
    void popStretchMasked(int channel, const float* pair, float* output, int length) const noexcept
    {
        const auto index = static_cast<size_t>(channel);
        const int slot = static_cast<int>(pair - channelData(channel));
        const int written = writtenSinceReset[index];
        const int size = totalSize;
        const float fraction = delayFrac;
        // How many pushes ago the first slot of the first pair was written, in [1, size].
        int pushesAgo = slot - writePos[index];
        if (pushesAgo <= 0)
            pushesAgo += size;
        for (int k = 0; k < length; ++k)
        {
            int ago1 = pushesAgo - k;
            ago1 += ago1 <= 0 ? size : 0;
            // The second slot of the pair was written one push before the first.
            const int ago2 = ago1 == size ? 1 : ago1 + 1;
            const float value1 = ago1 <= written ? pair[-k] : 0.0f;
            const float value2 = ago2 <= written ? pair[1 - k] : 0.0f;
            output[k] = value1 + fraction * (value2 - value1);
        }
    }

    float interpolate(int channel, const float* data, int index1, int index2,
                      bool masked) const noexcept
    {
        float value1 = data[index1];
        float value2 = data[index2];
        if (masked)
        {
            value1 = wasWrittenSinceReset(channel, index1) ? value1 : 0.0f;
            value2 = wasWrittenSinceReset(channel, index2) ? value2 : 0.0f;
        }
        return value1 + delayFrac * (value2 - value1);
    }

    const float* channelData(int channel) const noexcept
    {
        return samples.data() + static_cast<size_t>(channel) * static_cast<size_t>(totalSize);
    }

    // Until every slot has been written once after a reset, some hold what the reset forgot.
    bool holdsForgottenSamples(int channel) const noexcept
    {
        return writtenSinceReset[static_cast<size_t>(channel)] < totalSize;
    }

    // The slot one step after the write position holds the newest sample, the write position
    // itself the oldest: a slot was written this many pushes ago.
    static int pushesAgo(int slot, int writePosition, int size) noexcept
    {
        const int ago = slot - writePosition;
        return ago <= 0 ? ago + size : ago;
    }

    bool wasWrittenSinceReset(int channel, int slot) const noexcept
    {
        const auto index = static_cast<size_t>(channel);
        return pushesAgo(slot, writePos[index], totalSize) <= writtenSinceReset[index];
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
