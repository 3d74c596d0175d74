#pragma once

#include "TestSignals.h"
#include "VST3TestHost.h"

#include <gtest/gtest.h>

#include <cstring>

// Rendering through the built bundle in blocks, as a DAW does, and comparing renders and the
// states they leave.
namespace HostedRenders
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

inline void setText(VST3TestHost& host, const juce::String& name, const juce::String& text)
{
    auto* parameter = host.parameter(name);
    ASSERT_NE(parameter, nullptr) << name;
    parameter->setValueNotifyingHost(parameter->getValueForText(text));
}

using Settings = std::vector<std::pair<const char*, const char*>>;

inline void apply(VST3TestHost& host, const Settings& settings)
{
    for (const auto& [name, text] : settings)
        setText(host, name, text);
}

// The stereo input in blocks of `blockSize` (the last one shorter); returns the output.
inline juce::AudioBuffer<float> render(VST3TestHost& host, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> out(input);
    juce::AudioBuffer<float> block(out.getNumChannels(), blockSize);
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, out.getNumSamples() - start);
        block.setSize(out.getNumChannels(), length, false, false, true);
        for (int channel = 0; channel < out.getNumChannels(); ++channel)
            block.copyFrom(channel, 0, out, channel, start, length);
        host.process(block);
        for (int channel = 0; channel < out.getNumChannels(); ++channel)
            out.copyFrom(channel, start, block, channel, 0, length);
    }
    return out;
}

// Blocks of stereo noise, one seed per block from `firstSeed` on, at `level`.
inline juce::AudioBuffer<float> noiseBlocks(int numBlocks, int firstSeed, float level = 1.0f)
{
    juce::AudioBuffer<float> noise(2, numBlocks * blockSize);
    for (int block = 0; block < numBlocks; ++block)
    {
        auto buffer = TestSignals::makeNoise(2, blockSize, firstSeed + block);
        buffer.applyGain(level);
        for (int channel = 0; channel < 2; ++channel)
            noise.copyFrom(channel, block * blockSize, buffer, channel, 0, blockSize);
    }
    return noise;
}

inline juce::AudioBuffer<float> render(VST3TestHost& host, int numBlocks, int firstSeed,
                                       float level = 1.0f)
{
    return render(host, noiseBlocks(numBlocks, firstSeed, level));
}

// The first sample (per channel, over all) at which two renders differ bit for bit, or -1.
inline int firstDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            if (std::memcmp(a.getReadPointer(channel, i), b.getReadPointer(channel, i),
                            sizeof(float)) != 0)
                return i;
    return -1;
}

// JUCE's VST3 hosting wraps the component's state stream in XML of its own; this is the stream
// that the plug-in's VST3 client wrote.
inline juce::MemoryBlock componentState(const juce::MemoryBlock& hostBlob)
{
    juce::MemoryBlock stream;
    const auto xml = juce::AudioProcessor::getXmlFromBinary(hostBlob.getData(),
                                                            static_cast<int>(hostBlob.getSize()));
    if (xml != nullptr)
        if (const auto* component = xml->getChildByName("IComponent"))
            stream.fromBase64Encoding(component->getAllSubText());
    return stream;
}
} // namespace HostedRenders
