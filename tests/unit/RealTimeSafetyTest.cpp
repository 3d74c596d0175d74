/*
 * Checks that processBlock makes no heap allocation once the processor is prepared, across a
 * parameterised list of scenarios. Each scenario fixes a layout, parameter settings, transport
 * state, block length and prepared block size. A scenario can also sweep the filter cut-off or
 * toggle the transport between blocks. Parameters are set and buffers refilled outside the counted
 * span, so only the processing call is measured, over 200 blocks.
 */
#include "AllocationCounter.h"
#include "TestPlayHead.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct Scenario
{
    const char* name;
    juce::AudioChannelSet layout;
    std::map<juce::String, float> settings; // parameter ID to value in the parameter's unit
    bool playing;
    // Samples per processed block; this can differ from preparedBlockSize.
    int blockSize;
    bool sweepFilter;
    bool togglesTransport = false; // stops and starts again every few blocks
    // Block size passed to prepareToPlay; the long-block scenarios set it to 4096 to match their
    // blocks.
    int preparedBlockSize = 512;
};

// Lets GoogleTest print a scenario by its name in failure messages instead of as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os)
{
    *os << scenario.name;
}

class ProcessingAllocates : public ::testing::TestWithParam<Scenario>
{
};

// After prepareToPlay the audio thread takes nothing from the heap,
// whatever the settings, the layout, the transport or the block length, and also while the
// filter cut-off moves between blocks or the transport stops and starts again.
TEST_P(ProcessingAllocates, NothingAfterPrepare)
{
    const auto& scenario = GetParam();
    constexpr double sampleRate = 48000.0;

    TBVeyrun3DAutoPannerAudioProcessor processor;
    ASSERT_TRUE(processor.setBusesLayout({{scenario.layout}, {scenario.layout}}));
    TestPlayHead playHead;
    playHead.playing = scenario.playing;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(sampleRate, scenario.preparedBlockSize);

    auto& state = processor.getValueTreeState();
    const auto set = [&state](const juce::String& id, float value)
    {
        auto* parameter = state.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    };
    for (const auto& [id, value] : scenario.settings)
        set(id, value);

    // The buffer width follows the scenario's layout, which setBusesLayout above must have
    // accepted.
    const int numChannels = scenario.layout.size();
    juce::AudioBuffer<float> block(numChannels, scenario.blockSize);
    juce::MidiBuffer midi;
    juce::Random random(7);
    long allocations = 0;

    for (int n = 0; n < 200; ++n)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < scenario.blockSize; ++i)
                block.setSample(channel, i, random.nextFloat() - 0.5f);
        // The cut-off rises by 100 Hz per block, from 20 Hz up to 19920 Hz over the 200 blocks.
        if (scenario.sweepFilter)
            set("filterFreq", 20.0f + 100.0f * static_cast<float>(n));
        // The transport stops on every fifth block (n = 4, 9, 14, ...) and plays again on the next
        // one.
        if (scenario.togglesTransport)
            playHead.playing = n % 5 != 4;

        // Only the processBlock call runs while this counter is alive, so the parameter changes
        // above are not counted.
        const AllocationCounter counter;
        processor.processBlock(block, midi);
        allocations += counter.getCount();
    }

    EXPECT_EQ(allocations, 0);
}

const auto stereo = juce::AudioChannelSet::stereo();
const auto mono = juce::AudioChannelSet::mono();

// Scenario fields are given in declaration order, and omitted trailing ones keep togglesTransport
// false and preparedBlockSize 512. Each test is named after its scenario.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ProcessingAllocates,
    ::testing::Values(
        Scenario{"defaults", stereo, {}, true, 512, false},
        Scenario{"defaultsMono", mono, {}, true, 512, false},
        Scenario{"stopped", stereo, {}, false, 512, false},
        Scenario{"shorterBlocks", stereo, {}, true, 100, false},
        Scenario{"everyColourAtFullMix",
                 stereo,
                 {{"gainMix", 100.0f},
                  {"widthMix", 100.0f},
                  {"bendMix", 100.0f},
                  {"bendRange", 100.0f},
                  {"sliceMix", 100.0f},
                  {"sliceTime", 10.0f},
                  {"filterMix", 100.0f}},
                 true,
                 512,
                 false},
        Scenario{"negativeMixesFreeRates",
                 stereo,
                 {{"gainMix", -100.0f},
                  {"widthMix", -100.0f},
                  {"sliceMix", -100.0f},
                  {"filterMix", -100.0f},
                  {"rotateSync", 0.0f},
                  {"rotateFree", 5.0f},
                  {"echoSync", 0.0f},
                  {"echoFree", 5.0f}},
                 true,
                 512,
                 false},
        Scenario{"filterSweep", stereo, {{"filterMix", 100.0f}}, true, 512, true},
        Scenario{"stopAndStart", stereo, {{"bendMix", 100.0f}}, true, 512, false, true},
        // Blocks several times the stretch the engine's stages run over at once,
        // with an echo shorter than a stretch.
        Scenario{"longBlocksShortEcho",
                 stereo,
                 {{"gainMix", 100.0f},
                  {"widthMix", -100.0f},
                  {"bendMix", 100.0f},
                  {"sliceMix", 100.0f},
                  {"filterMix", 100.0f},
                  {"echoSync", 0.0f},
                  {"echoFree", 5.0f}},
                 true,
                 4096,
                 false,
                 false,
                 4096},
        Scenario{"monoLongBlocks", mono, {{"bendMix", -100.0f}}, true, 4096, false, false, 4096}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
