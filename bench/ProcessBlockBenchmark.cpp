#include "TestPlayHead.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <utility>
#include <vector>

namespace
{
constexpr double benchSampleRate = 48000.0;
constexpr int benchBlockSize = 512;

void fillWithNoise(juce::AudioBuffer<float>& buffer)
{
    juce::Random random(42);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(channel, i, random.nextFloat() * 0.5f - 0.25f);
}

using Settings = std::vector<std::pair<const char*, float>>;

// The chain at its defaults, each colour effect at full mix, and all of them together.
const std::vector<std::pair<const char*, Settings>>& chainSettings()
{
    static const std::vector<std::pair<const char*, Settings>> settings{
        {"defaults", {}},
        {"gain", {{"gainMix", 100.0f}}},
        {"width", {{"widthMix", 100.0f}}},
        {"bend", {{"bendMix", 100.0f}, {"bendRange", 100.0f}}},
        {"slice", {{"sliceMix", 100.0f}}},
        {"filter", {{"filterMix", 100.0f}}},
        {"allColours",
         {{"gainMix", 100.0f},
          {"widthMix", 100.0f},
          {"bendMix", 100.0f},
          {"bendRange", 100.0f},
          {"sliceMix", 100.0f},
          {"filterMix", 100.0f}}},
    };
    return settings;
}

void apply(TBVeyrun3DAutoPannerAudioProcessor& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings)
    {
        auto* parameter = processor.getValueTreeState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }
}

// Stereo blocks of 512 samples at 48 kHz through processBlock with the transport playing.
// "samples/s" counts sample frames; "realtime" is how many times faster than real time.
void processBlockStereo(benchmark::State& state)
{
    const auto& [name, settings] = chainSettings()[static_cast<size_t>(state.range(0))];
    state.SetLabel(name);

    const juce::ScopedJuceInitialiser_GUI juce;
    TBVeyrun3DAutoPannerAudioProcessor processor;
    TestPlayHead playHead; // playing at 120 bpm
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(benchSampleRate, benchBlockSize);
    apply(processor, settings);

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

size_t heapBytesInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap an instance holds once prepared for stereo at 48 kHz: what the allocator handed
// out for constructing the processor and preparing it, including its own bookkeeping.
void instanceMemory(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    size_t processorBytes = 0, engineBytes = 0;

    for (auto _ : state)
    {
        const auto beforeProcessor = heapBytesInUse();
        auto processor = std::make_unique<TBVeyrun3DAutoPannerAudioProcessor>();
        processor->prepareToPlay(benchSampleRate, benchBlockSize);
        processorBytes = heapBytesInUse() - beforeProcessor;

        const auto beforeEngine = heapBytesInUse();
        auto engine = std::make_unique<EffectEngine>();
        engine->prepare({benchSampleRate, static_cast<juce::uint32>(benchBlockSize), 2});
        engineBytes = heapBytesInUse() - beforeEngine;

        benchmark::DoNotOptimize(processor.get());
        benchmark::DoNotOptimize(engine.get());
    }

    state.counters["processorBytes"] = static_cast<double>(processorBytes);
    state.counters["engineBytes"] = static_cast<double>(engineBytes);
}
} // namespace

BENCHMARK(processBlockStereo)
    ->DenseRange(0, static_cast<int>(chainSettings().size()) - 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(instanceMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
