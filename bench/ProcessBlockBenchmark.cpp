#include "ReverbReference.h"
#include "TestPlayHead.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

#include <utility>
#include <vector>

namespace
{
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

// Stereo blocks of 512 samples at 48 kHz through processBlock with the transport playing,
// against JUCE's reverb on the same blocks (see ReverbReference.h).
void processBlockStereo(benchmark::State& state)
{
    const auto& [name, settings] = chainSettings()[static_cast<size_t>(state.range(0))];
    state.SetLabel(name);

    const juce::ScopedJuceInitialiser_GUI juce;
    TBVeyrun3DAutoPannerAudioProcessor processor;
    TestPlayHead playHead; // playing at 120 bpm
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(bench::sampleRate, bench::blockSize);
    apply(processor, settings);

    juce::MidiBuffer midi;
    bench::timeAgainstReverb(state, [&](juce::AudioBuffer<float>& block)
                             { processor.processBlock(block, midi); });
}

// The first playing block after a stop, which returns the engine to the silence of a fresh
// one, against an ordinary playing block just before the stop: each iteration plays a second
// with every colour effect on, stops for one block and starts again. Only the start block is
// timed; "ordinary_us" is the mean time of the last block before each stop.
void transportStart(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TBVeyrun3DAutoPannerAudioProcessor processor;
    TestPlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(bench::sampleRate, bench::blockSize);
    apply(processor, chainSettings().back().second);

    juce::AudioBuffer<float> source(2, bench::blockSize), block(2, bench::blockSize);
    bench::fillWithNoise(source);
    juce::MidiBuffer midi;
    const auto processTimed = [&]
    {
        block.makeCopyOf(source, true);
        const auto start = bench::Clock::now();
        processor.processBlock(block, midi);
        benchmark::DoNotOptimize(block.getReadPointer(0));
        return bench::secondsSince(start);
    };

    double ordinarySeconds = 0.0;
    for (auto _ : state)
    {
        playHead.playing = true;
        for (int n = 0; n < 93; ++n)
            processTimed();
        ordinarySeconds += processTimed();
        playHead.playing = false;
        processTimed();
        playHead.playing = true;
        state.SetIterationTime(processTimed());
    }
    state.counters["ordinary_us"] = 1e6 * ordinarySeconds / static_cast<double>(state.iterations());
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
        processor->prepareToPlay(bench::sampleRate, bench::blockSize);
        processorBytes = heapBytesInUse() - beforeProcessor;

        const auto beforeEngine = heapBytesInUse();
        auto engine = std::make_unique<EffectEngine>();
        engine->prepare({bench::sampleRate, static_cast<juce::uint32>(bench::blockSize), 2});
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
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(transportStart)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(instanceMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
