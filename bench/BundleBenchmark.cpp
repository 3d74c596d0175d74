#include "ReverbReference.h"
#include "VST3TestHost.h"

#include <utility>
#include <vector>

// The built VST3 bundle as a DAW runs it, loaded through JUCE's VST3 hosting: stereo blocks of
// 512 samples at 48 kHz, playing at 120 bpm, against JUCE's reverb in the same run.
namespace
{
using Settings = std::vector<std::pair<const char*, const char*>>;

const std::vector<std::pair<const char*, Settings>>& bundleSettings()
{
    static const std::vector<std::pair<const char*, Settings>> settings{
        {"defaults", {}},
        {"allColours",
         {{"Gain Mix", "100"},
          {"Filter Mix", "100"},
          {"Width Mix", "100"},
          {"Width Pan", "100"},
          {"Bend Mix", "100"},
          {"Bend Range", "100"},
          {"Slice Mix", "100"}}},
    };
    return settings;
}

void bundleProcessBlock(benchmark::State& state)
{
    const auto& [name, settings] = bundleSettings()[static_cast<size_t>(state.range(0))];
    state.SetLabel(name);

    const juce::ScopedJuceInitialiser_GUI juce;
    VST3TestHost host;
    host.prepare(bench::sampleRate, bench::blockSize);
    for (const auto& [parameterName, text] : settings)
    {
        auto* parameter = host.parameter(parameterName);
        parameter->setValueNotifyingHost(parameter->getValueForText(text));
    }

    bench::timeAgainstReverb(state, [&](juce::AudioBuffer<float>& block) { host.process(block); });
}
} // namespace

BENCHMARK(bundleProcessBlock)
    ->DenseRange(0, static_cast<int>(bundleSettings().size()) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
