#pragma once

#include "LinearDelayLine.h"

// One delay line of a room network: linearly interpolating, with a fixed capacity whatever the
// sample rate, and the three ways a room uses a line. Each line gets exactly one pop and one
// push per sample and channel, so its read and write positions stay together.
//
// The gains are double constants: every product and difference is formed in double from the
// float samples and rounded to float where it is stored.
class RoomDelayLine
{
public:
    static constexpr int capacityInSamples = 22050;

    RoomDelayLine();

    void prepare(const juce::dsp::ProcessSpec& spec);
    void reset();

    // The delay is shared by all channels and held within [0, capacityInSamples].
    // Long rooms at high sample rates ask for more than the line holds; they get the longest
    // delay it has.
    void setDelay(float delayInSamples)
    {
        line.setDelay(juce::jlimit(0.0f, static_cast<float>(capacityInSamples), delayInSamples));
    }
    float getDelay() const { return line.getDelay(); }

    // Schroeder allpass: the delayed sample is read before the new one is written.
    float allpass(int channel, double gain, float input)
    {
        const float delayed = line.popSample(channel);
        line.pushSample(channel, static_cast<float>(input + gain * (delayed - gain * input)));
        return static_cast<float>(delayed - gain * input);
    }

    // Plain delay: the new sample is written before the delayed one is read.
    float delay(int channel, float input)
    {
        line.pushSample(channel, input);
        return line.popSample(channel);
    }

    // Nested allpass stage with this line as its outer line. The inner chain is fed
    // gain x (delayed - gain x input) and its result is what re-enters this line; the input
    // reaches the line only through that term.
    template <typename InnerChain>
    float nestedAllpass(int channel, double gain, float input, InnerChain&& innerChain)
    {
        const float delayed = line.popSample(channel);
        const auto feed = static_cast<float>(gain * (delayed - gain * input));
        line.pushSample(channel, innerChain(feed));
        return static_cast<float>(delayed - gain * input);
    }

private:
    LinearDelayLine line{capacityInSamples};
};
