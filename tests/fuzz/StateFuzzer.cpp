#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

// Every input is handed to a fresh processor's setStateInformation, as a host hands over a
// saved project. Besides the sanitizers' own findings (crashes, overflows, leaks) and
// libFuzzer's (hangs, memory blow-ups), a restore must leave every parameter finite and inside
// its range, the engine holding the same values, and a state that saves and restores again to
// the same values.

namespace
{
struct EngineField
{
    const char* id;
    RelaxedAtomicFloat EffectEngine::*field;
};

const EngineField engineFields[] = {
    {"rotateFixed", &EffectEngine::rotateFixed},
    {"rotateFree", &EffectEngine::rotateFree},
    {"rotateSync", &EffectEngine::rotateSync},
    {"shape", &EffectEngine::shape},
    {"space", &EffectEngine::space},
    {"echoFixed", &EffectEngine::echoFixed},
    {"echoFree", &EffectEngine::echoFree},
    {"echoSync", &EffectEngine::echoSync},
    {"gainColor", &EffectEngine::gainColor},
    {"gainMix", &EffectEngine::gainMix},
    {"filterFreq", &EffectEngine::filterFreq},
    {"filterMix", &EffectEngine::filterMix},
    {"widthPan", &EffectEngine::widthPan},
    {"widthMix", &EffectEngine::widthMix},
    {"bendRange", &EffectEngine::bendRange},
    {"bendMix", &EffectEngine::bendMix},
    {"sliceTime", &EffectEngine::sliceTime},
    {"sliceMix", &EffectEngine::sliceMix},
    {"input", &EffectEngine::input},
    {"mix", &EffectEngine::mix},
    {"output", &EffectEngine::output},
};

void require(bool condition, const char* failure)
{
    if (condition)
        return;
    std::fprintf(stderr, "state fuzzer: %s\n", failure);
    std::abort();
}

float rawValue(TBVeyrun3DAutoPannerAudioProcessor& processor, const char* id)
{
    return processor.getValueTreeState().getRawParameterValue(id)->load();
}

std::vector<float> checkedValues(TBVeyrun3DAutoPannerAudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto& binding : engineFields)
    {
        const float value = rawValue(processor, binding.id);
        const auto& range =
            processor.getValueTreeState().getParameter(binding.id)->getNormalisableRange();
        require(std::isfinite(value), "a parameter is not finite");
        require(value >= range.start && value <= range.end, "a parameter is outside its range");
        require(static_cast<float>(processor.getEffectEngine().*binding.field) == value,
                "the engine holds another value than its parameter");
        values.push_back(value);
    }
    return values;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Parameter listeners and the store's timer need JUCE's message manager. It stays up until
    // the process ends: shutting JUCE down from a static destructor would run after JUCE's own
    // statics are gone.
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return 0;

    TBVeyrun3DAutoPannerAudioProcessor processor;
    processor.setStateInformation(data, static_cast<int>(size));
    const auto restored = checkedValues(processor);

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    TBVeyrun3DAutoPannerAudioProcessor another;
    another.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    require(checkedValues(another) == restored, "a saved state restores to other values");
    return 0;
}
