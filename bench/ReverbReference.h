#pragma once

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <chrono>

// What the benchmarks share: the block they time, and JUCE's own reverb (a Freeverb at its
// default parameters) as the reference that a shared, noisy machine slows down alike.
namespace bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline void fillWithNoise(juce::AudioBuffer<float>& buffer)
{
    juce::Random random(42);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(channel, i, random.nextFloat() * 0.5f - 0.25f);
}

// Times `processChain` on stereo blocks of noise, each followed by the same block through the
// reverb. The benchmark's time is the chain's (register it with UseManualTime);
// "overReverb" is the chain's time over the reverb's in the same run, "samples/s" counts
// sample frames and "realtime" is how many times faster than real time the chain runs.
template <typename ProcessChain>
void timeAgainstReverb(benchmark::State& state, ProcessChain&& processChain)
{
    juce::dsp::Reverb reverb;
    reverb.prepare({sampleRate, static_cast<juce::uint32>(blockSize), 2});

    juce::AudioBuffer<float> source(2, blockSize), block(2, blockSize);
    fillWithNoise(source);

    double chainSeconds = 0.0, reverbSeconds = 0.0;
    for (auto _ : state)
    {
        block.makeCopyOf(source, true);
        const auto chainStart = Clock::now();
        processChain(block);
        benchmark::DoNotOptimize(block.getReadPointer(0));
        const double chain = secondsSince(chainStart);

        block.makeCopyOf(source, true);
        juce::dsp::AudioBlock<float> audioBlock(block);
        const auto reverbStart = Clock::now();
        reverb.process(juce::dsp::ProcessContextReplacing<float>(audioBlock));
        benchmark::DoNotOptimize(block.getReadPointer(0));
        reverbSeconds += secondsSince(reverbStart);

        chainSeconds += chain;
        state.SetIterationTime(chain);
    }

    const auto frames = static_cast<double>(state.iterations()) * blockSize;
    state.counters["samples/s"] = frames / chainSeconds;
    state.counters["realtime"] = frames / sampleRate / chainSeconds;
    state.counters["overReverb"] = chainSeconds / reverbSeconds;
}
} // namespace bench
