#include "RoomDelayLine.h"

#include "VectorTargets.h"

#include <algorithm>
#include <cstring>

namespace
{
// The chunk forms of the allpasses are compiled for AVX2 as well, which handles twice as many
// doubles at once.
VEYRUN_ALSO_FOR_AVX2 void allpassOverChunk(double gain, const float* input, const float* delayed,
                                           float* output, float* toLine, int numSamples)
{
    for (int n = 0; n < numSamples; ++n)
    {
        output[n] = RoomDelayLine::allpassOutput(gain, input[n], delayed[n]);
        toLine[n] = RoomDelayLine::allpassFeed(gain, input[n], delayed[n]);
    }
}

VEYRUN_ALSO_FOR_AVX2 void nestedAllpassOverChunk(double gain, const float* input,
                                                 const float* delayed, float* output,
                                                 float* innerFeed, int numSamples)
{
    for (int n = 0; n < numSamples; ++n)
    {
        output[n] = RoomDelayLine::allpassOutput(gain, input[n], delayed[n]);
        innerFeed[n] = RoomDelayLine::nestedFeed(gain, input[n], delayed[n]);
    }
}
} // namespace

RoomDelayLine::RoomDelayLine() = default;

void RoomDelayLine::prepare(const juce::dsp::ProcessSpec& spec)
{
    samples.assign(static_cast<size_t>(spec.numChannels) * numSlots, 0.0f);
    channels.assign(spec.numChannels, {});
}

void RoomDelayLine::reset() noexcept
{
    std::fill(channels.begin(), channels.end(), ChannelState{});
}

void RoomDelayLine::read(int channel, float delayInSamples, float* delayed, int numSamples) const
{
    const float limited = limitDelay(delayInSamples);
    const int whole = wholeSamples(limited);
    const float fraction = limited - static_cast<float>(whole);

    // Sample n of the chunk reads the sample written whole - n writes before the chunk.
    if (fraction == 0.0f)
    {
        copyWritten(channel, whole, delayed, numSamples);
        return;
    }

    // Each sample also takes the one written before it: first gather those older ones, then
    // each sample's own is the next older one's neighbour.
    copyWritten(channel, whole + 1, delayed, numSamples);
    const float newest = sampleAt(channel, whole + 1 - numSamples);
    for (int n = 0; n + 1 < numSamples; ++n)
        delayed[n] = delayed[n + 1] + fraction * (delayed[n] - delayed[n + 1]);
    delayed[numSamples - 1] = newest + fraction * (delayed[numSamples - 1] - newest);
}

void RoomDelayLine::readModulated(int channel, const float* delaysInSamples, float* delayed,
                                  int numSamples) const
{
    const auto& state = channels[static_cast<size_t>(channel)];
    const float* data = channelData(channel);

    // Sample n reads the samples written whole - n and whole - n + 1 writes before the chunk.
    // Every delay is at least the chunk's length, so both lie within the line: the loop needs
    // no wrap of the count, and its selects compile without branches.
    for (int n = 0; n < numSamples; ++n)
    {
        const int whole = wholeSamples(delaysInSamples[n]);
        const float fraction = delaysInSamples[n] - static_cast<float>(whole);
        const int writesAgo = whole - n;
        int slot = state.next - writesAgo;
        slot += slot < 0 ? numSlots : 0;
        int olderSlot = slot - 1;
        olderSlot += olderSlot < 0 ? numSlots : 0;

        const float stored1 = data[slot];
        const float stored2 = data[olderSlot];
        const float value1 = writesAgo <= state.written ? stored1 : 0.0f;
        const float value2 = writesAgo + 1 <= state.written ? stored2 : 0.0f;
        delayed[n] = value1 + fraction * (value2 - value1);
    }
}

void RoomDelayLine::write(int channel, const float* input, int numSamples) noexcept
{
    auto& state = channels[static_cast<size_t>(channel)];
    float* data = channelData(channel);
    const int first = std::min(numSamples, numSlots - state.next);
    std::memcpy(data + state.next, input, sizeof(float) * static_cast<size_t>(first));
    std::memcpy(data, input + first, sizeof(float) * static_cast<size_t>(numSamples - first));

    state.next = (state.next + numSamples) % numSlots;
    state.written = std::min(numSlots, state.written + numSamples);
}

void RoomDelayLine::copyWritten(int channel, int writesAgo, float* destination,
                                int count) const noexcept
{
    const auto& state = channels[static_cast<size_t>(channel)];
    const float* data = channelData(channel);

    int start = state.next - writesAgo;
    if (start < 0)
        start += numSlots;
    const int first = std::min(count, numSlots - start);
    std::memcpy(destination, data + start, sizeof(float) * static_cast<size_t>(first));
    std::memcpy(destination + first, data, sizeof(float) * static_cast<size_t>(count - first));

    // The oldest ones may predate the reset.
    const int forgotten = std::min(count, writesAgo - state.written);
    if (forgotten > 0)
        std::fill(destination, destination + forgotten, 0.0f);
}

void RoomDelayLine::allpass(double gain, const float* input, const float* delayed, float* output,
                            float* toLine, int numSamples)
{
    allpassOverChunk(gain, input, delayed, output, toLine, numSamples);
}

void RoomDelayLine::nestedAllpass(double gain, const float* input, const float* delayed,
                                  float* output, float* innerFeed, int numSamples)
{
    nestedAllpassOverChunk(gain, input, delayed, output, innerFeed, numSamples);
}
