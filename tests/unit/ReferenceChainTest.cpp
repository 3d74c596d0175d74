/*
 * Builds the real processor and a ReferenceChain with the same rate and channel count, sets the
 * case's settings through the processor's value tree state, then runs block after block of the
 * same noise through both. Between blocks it may randomly move parameters, tempo and transport on
 * the processor side only. The reference learns of these by reading back the raw values the
 * processor's state now holds and the play head's tempo and transport. Each sample is compared,
 * the first one outside the bound stops the test, and the largest difference seen is recorded.
 */
#include "ReferenceChain.h"
#include "TestPlayHead.h"
#include "processor/ParameterConstants.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// The plug-in sounds as the plain sample-by-sample chain does, within 1e-6, whatever is done to
// make it fast: at every setting, under automation, stopped and started, mono and stereo, in
// blocks of any length.
namespace
{
struct Case
{
    const char* name;
    double sampleRate;
    int numChannels;
    std::vector<int> blockSizes; // used in turn
    double seconds;
    std::map<juce::String, float> settings; // parameter ID to value in its own unit
    bool randomAutomation = false;          // parameters, tempo and transport between blocks
};

// Found by GoogleTest through argument-dependent lookup, so a case prints as its name rather than
// as a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Copies all 21 raw values, in their own units, from the state's atomics into the reference's
// parameters, so that every default in Parameters is overwritten. It is called after processBlock,
// but nothing changes the state between the two calls, so it reads the values the processor used.
ReferenceChain::Parameters parametersOf(juce::AudioProcessorValueTreeState& state)
{
    namespace id = ParameterIDs;
    const auto raw = [&state](const juce::String& parameterID)
    { return state.getRawParameterValue(parameterID)->load(); };
    ReferenceChain::Parameters p;
    p.rotateFixed = raw(id::rotateFixed);
    p.rotateFree = raw(id::rotateFree);
    p.rotateSync = raw(id::rotateSync);
    p.shape = raw(id::shape);
    p.space = raw(id::space);
    p.echoFixed = raw(id::echoFixed);
    p.echoFree = raw(id::echoFree);
    p.echoSync = raw(id::echoSync);
    p.gainColor = raw(id::gainColor);
    p.gainMix = raw(id::gainMix);
    p.filterFreq = raw(id::filterFreq);
    p.filterMix = raw(id::filterMix);
    p.widthPan = raw(id::widthPan);
    p.widthMix = raw(id::widthMix);
    p.bendRange = raw(id::bendRange);
    p.bendMix = raw(id::bendMix);
    p.sliceTime = raw(id::sliceTime);
    p.sliceMix = raw(id::sliceMix);
    p.input = raw(id::input);
    p.mix = raw(id::mix);
    p.output = raw(id::output);
    return p;
}

class MatchesTheReferenceChain : public ::testing::TestWithParam<Case>
{
};

TEST_P(MatchesTheReferenceChain, SampleForSample)
{
    const auto& c = GetParam();
    const auto layout =
        c.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // blockSizes must not be empty. The largest entry is the most the processor will be handed, so
    // it is passed to prepareToPlay as the maximum block size.
    const int largestBlock = *std::max_element(c.blockSizes.begin(), c.blockSizes.end());

    TBVeyrun3DAutoPannerAudioProcessor processor;
    ASSERT_TRUE(processor.setBusesLayout({{layout}, {layout}}));
    TestPlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(c.sampleRate, largestBlock);
    ReferenceChain reference(c.sampleRate, c.numChannels);

    auto& state = processor.getValueTreeState();
    for (const auto& [id, value] : c.settings)
    {
        auto* parameter = state.getParameter(id);
        // The map holds values in each parameter's own unit, and setValueNotifyingHost takes a
        // normalised value, so each is mapped through the parameter's range first.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    // The seed depends only on rate and channel count, so each case sees the same noise and
    // automation on every run, e.g. 48000 stereo gives seed 48002.
    juce::Random random(static_cast<juce::int64>(c.sampleRate) + c.numChannels);
    const auto& parameters = processor.getParameters();
    juce::MidiBuffer midi;
    float largestDifference = 0.0f;
    const auto total = static_cast<int>(c.seconds * c.sampleRate);
    size_t blockIndex = 0;
    // The last block may run past total: 10 s at 48 kHz is 480000 samples, which is 937.5 blocks
    // of 512, so 938 blocks are processed.
    for (int done = 0; done < total; ++blockIndex)
    {
        if (c.randomAutomation)
        {
            // Up to three parameters, chosen at random, get random normalised values. Changes only
            // ever land between blocks.
            for (int n = random.nextInt(4); n > 0; --n)
                parameters[random.nextInt(parameters.size())]->setValueNotifyingHost(
                    random.nextFloat());
            // In about one block in 40 the tempo jumps to somewhere in 30 to 280 bpm. In about one
            // in 30 the transport flips.
            if (random.nextInt(40) == 0)
                playHead.bpm = 30.0 + 250.0 * random.nextDouble();
            if (random.nextInt(30) == 0)
                playHead.playing = !playHead.playing;
        }

        // Cycles through the case's lengths, e.g. {37, 4096, 1, 512, 300} repeats every five
        // blocks.
        const int length = c.blockSizes[blockIndex % c.blockSizes.size()];
        juce::AudioBuffer<float> block(c.numChannels, length);
        for (int channel = 0; channel < c.numChannels; ++channel)
            for (int i = 0; i < length; ++i)
                block.setSample(channel, i, 1.8f * random.nextFloat() - 0.9f);
        // The copy is taken before processing, so both chains start from identical noise in [-0.9,
        // 0.9).
        auto expected = block;

        processor.processBlock(block, midi);
        reference.process(expected, parametersOf(state), static_cast<float>(*playHead.bpm),
                          playHead.playing);

        for (int channel = 0; channel < c.numChannels; ++channel)
            for (int i = 0; i < length; ++i)
            {
                const float difference =
                    std::abs(block.getSample(channel, i) - expected.getSample(channel, i));
                largestDifference = std::max(largestDifference, difference);
                // The index reported is counted from the start of the run (done + i), not from the
                // start of the block.
                ASSERT_LE(difference, 1e-6f)
                    << "sample " << done + i << ", channel " << channel << ": "
                    << block.getSample(channel, i) << " against " << expected.getSample(channel, i);
            }
        done += length;
    }
    // Written as a test property with three decimals in scientific notation, so the margin under
    // 1e-6 can be read from the test report.
    RecordProperty("largestDifference", juce::String(largestDifference, 3, true).toStdString());
}

// Keys are parameter IDs as the state knows them. Every mix is at full strength, with width pan
// and bend range at their upper settings.
const std::map<juce::String, float> everyColour{
    {"gainMix", 100.0f}, {"filterMix", 100.0f}, {"widthMix", 100.0f}, {"widthPan", 100.0f},
    {"bendMix", 100.0f}, {"bendRange", 100.0f}, {"sliceMix", 100.0f}};

const std::map<juce::String, float> negativeMixesFastFreeRotation{
    {"gainMix", -100.0f},   {"filterMix", -70.0f}, {"widthMix", -100.0f}, {"widthPan", -60.0f},
    {"bendMix", -100.0f},   {"sliceMix", -100.0f}, {"shape", -80.0f},     {"rotateSync", 0.0f},
    {"rotateFree", 5.0f},   {"echoSync", 0.0f},    {"echoFree", 37.0f},   {"sliceTime", 10.0f},
    {"filterFreq", 150.0f}, {"space", 100.0f}};

// The last field turns on random automation. SingleSampleBlocks runs 96000 one-sample blocks, and
// each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Renders, MatchesTheReferenceChain,
    ::testing::Values(
        Case{"DefaultsTenSeconds", 48000.0, 2, {512}, 10.0, {}},
        Case{"EveryColourTenSeconds", 48000.0, 2, {512}, 10.0, everyColour},
        Case{
            "NegativeMixesFastFreeRotation", 44100.0, 2, {512}, 4.0, negativeMixesFastFreeRotation},
        Case{"RandomAutomationOddBlocks", 48000.0, 2, {37, 4096, 1, 512, 300}, 8.0, {}, true},
        Case{"MonoRandomAutomation", 44100.0, 1, {512, 37, 4096}, 6.0, everyColour, true},
        Case{"SingleSampleBlocks", 96000.0, 2, {1}, 1.0, everyColour}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
