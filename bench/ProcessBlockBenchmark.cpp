#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double benchSampleRate = 48000.0;
constexpr int benchBlockSize = 512;

// A transport that always plays at 120 bpm, so every effect is active.
class PlayingPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(true);
        info.setBpm(120.0);
        return info;
    }
};

void fillWithNoise(juce::AudioBuffer<float>& buffer)
{
    juce::Random random(42);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(channel, i, random.nextFloat() * 0.5f - 0.25f);
}

// Stereo blocks of 512 samples at 48 kHz through processBlock with the transport playing.
// "samples/s" counts sample frames; "realtime" is how many times faster than real time.
void processBlockStereo(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TBVeyrun3DAutoPannerAudioProcessor processor;
    PlayingPlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(benchSampleRate, benchBlockSize);

    juce::AudioBuffer<float> source(2, benchBlockSize), block(2, benchBlockSize);
    fillWithNoise(source);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        block.makeCopyOf(source, true);
        processor.processBlock(block, midi);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }

    const auto frames = static_cast<double>(state.iterations()) * benchBlockSize;
    state.counters["samples/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["realtime"] =
        benchmark::Counter(frames / benchSampleRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(processBlockStereo)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
