#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// One delay line of a room network: linearly interpolating, with a fixed capacity whatever the
// sample rate, and the three ways a room uses a line. Each line gets exactly one write per
// sample and channel, so a line's contents are the channel's samples in the order they came:
// x[n - k] is the sample written k writes before the next one.
//
// A room reaches a line either a sample at a time (allpass, delay, nestedAllpass at the delay
// set by setDelay, as the sample-by-sample networks use it) or a chunk at a time (read, then
// write). A chunk read gives, for each sample of the chunk, what a sample-by-sample read would
// have given at that point, as long as the delay is at least the chunk's length: none of the
// chunk's own samples is old enough to be read within it, so a network can read all its lines
// first and write them afterwards. The samples are stored oldest first, so a chunk is one or
// two contiguous stretches of the line.
//
// The gains are double constants: every product and difference is formed in double from the
// float samples and rounded to float where it is stored. The chunk forms below run the same
// arithmetic over a chunk, in loops the compiler vectorises.
//
// reset() takes constant time whatever the line's length: it does not clear the stored
// samples, it forgets them. A read of a sample written before the reset gives silence, so the
// line sounds exactly as a cleared one.
class RoomDelayLine
{
public:
    static constexpr int capacityInSamples = 22050;

    RoomDelayLine();

    void prepare(const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // Held within [0, capacityInSamples]: long rooms at high sample rates ask for more than
    // the line holds; they get the longest delay it has.
    static float limitDelay(float delayInSamples)
    {
        return juce::jlimit(0.0f, static_cast<float>(capacityInSamples), delayInSamples);
    }

    // The delay of the sample-by-sample calls, shared by all channels.
    void setDelay(float delayInSamples) noexcept
    {
        sampleDelay = limitDelay(delayInSamples);
        sampleDelayWhole = wholeSamples(sampleDelay);
        sampleDelayFraction = sampleDelay - static_cast<float>(sampleDelayWhole);
    }
    float getDelay() const noexcept { return sampleDelay; }

    // Schroeder allpass: the delayed sample is read before the new one is written.
    float allpass(int channel, double gain, float input)
    {
        const float delayed = readDelayed(channel, 0);
        write(channel, allpassFeed(gain, input, delayed));
        return allpassOutput(gain, input, delayed);
    }

    // Plain delay: the new sample is written before the delayed one is read.
    float delay(int channel, float input)
    {
        write(channel, input);
        return readDelayed(channel, 1);
    }

    // Nested allpass stage with this line as its outer line. The inner chain is fed
    // gain x (delayed - gain x input) and its result is what re-enters this line; the input
    // reaches the line only through that term.
    template <typename InnerChain>
    float nestedAllpass(int channel, double gain, float input, InnerChain&& innerChain)
    {
        const float delayed = readDelayed(channel, 0);
        write(channel, innerChain(nestedFeed(gain, input, delayed)));
        return allpassOutput(gain, input, delayed);
    }

    // What the line gives over the next `numSamples` samples of a channel at a fixed delay of
    // at least numSamples, before any of them is written.
    void read(int channel, float delayInSamples, float* delayed, int numSamples) const;

    // The same with a delay of its own for each sample (each at least numSamples), as a
    // modulated line has.
    void readModulated(int channel, const float* delaysInSamples, float* delayed,
                       int numSamples) const;

    // Takes the next `numSamples` samples of a channel.
    void write(int channel, const float* samples, int numSamples) noexcept;

    // The allpass arithmetic of one sample, from the stage's input and what the line gave:
    // the stage's output, what an allpass line takes, and what a nested stage's inner chain
    // is fed.
    static float allpassOutput(double gain, float input, float delayed)
    {
        return static_cast<float>(delayed - gain * input);
    }
    static float allpassFeed(double gain, float input, float delayed)
    {
        return static_cast<float>(input + gain * (delayed - gain * input));
    }
    static float nestedFeed(double gain, float input, float delayed)
    {
        return static_cast<float>(gain * (delayed - gain * input));
    }

    // The allpass of allpass() over a chunk: from its input and what the line gave, the
    // stage's output and what the line takes.
    static void allpass(double gain, const float* input, const float* delayed, float* output,
                        float* toLine, int numSamples);

    // The outer part of nestedAllpass() over a chunk: the stage's output and what its inner
    // chain is fed. What the inner chain gives back is what the line takes.
    static void nestedAllpass(double gain, const float* input, const float* delayed, float* output,
                              float* innerFeed, int numSamples);

private:
    // A limited delay is never negative, so truncation is its floor.
    static int wholeSamples(float delayInSamples) noexcept
    {
        return static_cast<int>(delayInSamples);
    }

    // Slots hold a channel's samples in the order written; `next` is where the next one goes.
    static constexpr int numSlots = capacityInSamples + 1;

    struct ChannelState
    {
        int next = 0;
        int written = 0; // since the reset, counted up to numSlots
    };

    // The sample written `writesAgo` writes before the next one (1 is the newest, and
    // numSlots the oldest), or silence if it was written before the reset. A count one step
    // outside [1, numSlots] wraps around the line, as its slots do.
    float sampleAt(int channel, int writesAgo) const noexcept
    {
        int ago = writesAgo;
        if (ago <= 0)
            ago += numSlots;
        else if (ago > numSlots)
            ago -= numSlots;
        const auto& state = channels[static_cast<size_t>(channel)];
        if (ago > state.written)
            return 0.0f;
        int slot = state.next - ago;
        if (slot < 0)
            slot += numSlots;
        return channelData(channel)[slot];
    }

    // The sample-by-sample read at the set delay: `written` is 1 after this sample's write,
    // 0 before it.
    float readDelayed(int channel, int written) const noexcept
    {
        const float value1 = sampleAt(channel, sampleDelayWhole + written);
        const float value2 = sampleAt(channel, sampleDelayWhole + written + 1);
        return value1 + sampleDelayFraction * (value2 - value1);
    }

    void write(int channel, float sample) noexcept
    {
        auto& state = channels[static_cast<size_t>(channel)];
        channelData(channel)[state.next] = sample;
        state.next = state.next + 1 == numSlots ? 0 : state.next + 1;
        if (state.written < numSlots)
            ++state.written;
    }

    // Copies the samples written from `writesAgo` writes back onwards, `count` of them
    // (count <= writesAgo), silent where they predate the reset.
    void copyWritten(int channel, int writesAgo, float* destination, int count) const noexcept;

    const float* channelData(int channel) const noexcept
    {
        return samples.data() + static_cast<size_t>(channel) * numSlots;
    }
    float* channelData(int channel) noexcept
    {
        return samples.data() + static_cast<size_t>(channel) * numSlots;
    }

    std::vector<float> samples; // channel after channel, numSlots each
    std::vector<ChannelState> channels;
    float sampleDelay = 0.0f, sampleDelayFraction = 0.0f;
    int sampleDelayWhole = 0;
};
