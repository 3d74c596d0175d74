/*
 * Tests the processor around its effect engine. It covers the soft-clipped input and output
 * stages, the wet/dry mix, parameter forwarding, bus layouts, reset, the reported tail, the
 * plug-in's self-description, MIDI handling and allocation during automation. Before each test the
 * fixture attaches a test play head and prepares at 44.1 kHz with 512-sample blocks. Parameters
 * are set in their own units through the notifying setter, so the processor's listeners update the
 * engine at once. Most tests push constant or seeded random blocks through processBlock and
 * compare the samples with values built from the engine's soft clip.
 */
#include "AllocationCounter.h"
#include "TestPlayHead.h"
#include "processor/ParameterConstants.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setPlayHead(&playHead);
        // Preparing here lets processConstant run straight away; tests that need another rate or
        // layout prepare again.
        processor.prepareToPlay(44100.0, 512);
    }

    void setRaw(const juce::String& id, float value)
    {
        auto* parameter = processor.getValueTreeState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    juce::AudioBuffer<float> processConstant(float value, int numChannels = 2, int length = 64)
    {
        juce::AudioBuffer<float> buffer(numChannels, length);
        // Every channel gets the same constant, so both channels of a stereo output are expected
        // to match.
        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), value, length);
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
        return buffer;
    }

    TBVeyrun3DAutoPannerAudioProcessor processor;
    TestPlayHead playHead;
};

float clip(float x)
{
    return EffectEngine::softClip(x);
}
} // namespace

TEST_F(ProcessorTest, DryPathClipsAtInputAndOutputWithTheirGains)
{
    // With mix at 0 only the dry path sounds: input gain, soft clip, output gain, soft clip. That
    // is why the expectations apply clip twice.
    setRaw(ParameterIDs::mix, 0.0f);
    struct Case
    {
        float inputDb, outputDb, sample, expected;
    };
    // 10^-0.6 and 10^0.6 are the linear gains for -12 dB and +12 dB.
    const float minus12 = std::pow(10.0f, -0.6f);
    const float plus12 = std::pow(10.0f, 0.6f);
    // Inputs of magnitude 1 or more are expected to come out at exactly ±1. With +12 dB of output
    // gain, 0.5 after the first clip is pushed past full scale and is also pinned at 1.
    const Case cases[] = {
        {0, 0, 0.5f, clip(clip(0.5f))}, // about 0.87: the plug-in is never bit-transparent
        {0, 0, 1.0f, 1.0f},
        {0, 0, 2.0f, 1.0f},
        {0, 0, -2.0f, -1.0f},
        {-12, 0, 0.8f, clip(clip(0.8f * minus12))},
        {12, 0, 0.1f, clip(clip(0.1f * plus12))},
        {0, -12, 0.5f, clip(minus12 * clip(0.5f))},
        {0, 12, 0.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        setRaw(ParameterIDs::input, c.inputDb);
        setRaw(ParameterIDs::output, c.outputDb);
        const auto out = processConstant(c.sample);
        EXPECT_NEAR(out.getSample(0, 10), c.expected, 1e-6f)
            << "in " << c.inputDb << " dB, out " << c.outputDb << " dB, x " << c.sample;
        // Channel 1 must equal channel 0 because both carry the same constant.
        EXPECT_EQ(out.getSample(1, 10), out.getSample(0, 10));
    }
    EXPECT_NEAR(clip(clip(0.5f)), 0.87f, 0.01f);
}

TEST_F(ProcessorTest, FullMixHearsOnlyTheEngine)
{
    // The reference engine is fed what the processor's input stage produces.
    EffectEngine reference;
    // Uses the same rate, block size and channel count as the fixture, so both engines start
    // alike.
    reference.prepare({44100.0, 512, 2});
    juce::AudioBuffer<float> wet(2, 256);
    juce::Random random(3);
    juce::AudioBuffer<float> input(2, 256);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
        {
            input.setSample(channel, i, random.nextFloat() - 0.5f);
            // Input gain is 0 dB here, so the processor's input stage reduces to a single soft
            // clip.
            wet.setSample(channel, i, clip(input.getSample(channel, i)));
        }
    // The reference runs at 120 bpm with the same play head the processor sees.
    reference.process(wet, 120.0f, &playHead);

    // The default mix of 100 means full wet; the -6 dB output checks that the output gain and
    // final clip come after the engine.
    setRaw(ParameterIDs::output, -6.0f);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);

    const float gain = juce::Decibels::decibelsToGain(-6.0f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_FLOAT_EQ(buffer.getSample(channel, i), clip(gain * wet.getSample(channel, i)))
                << "channel " << channel << " sample " << i;
}

TEST_F(ProcessorTest, ParameterChangesReachTheEngineAndSurvivePrepare)
{
    setRaw(ParameterIDs::rotateFree, 333.0f);
    setRaw(ParameterIDs::widthPan, -40.0f);
    EXPECT_EQ(static_cast<float>(processor.getEffectEngine().rotateFree), 333.0f);
    EXPECT_EQ(static_cast<float>(processor.getEffectEngine().widthPan), -40.0f);

    processor.prepareToPlay(96000.0, 128); // the engine's own reset must not win
    EXPECT_EQ(static_cast<float>(processor.getEffectEngine().rotateFree), 333.0f);
    EXPECT_EQ(processor.getEffectEngine().getSampleRate(), 96000.0f);
}

TEST_F(ProcessorTest, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Only matching mono or stereo pairs are expected to pass; mismatched counts and the 5.1 and
    // quad sets are refused.
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::quadraphonic(), Set::stereo(), false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F(ProcessorTest, MonoLayoutProcessesItsOneChannel)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add(juce::AudioChannelSet::mono());
    mono.outputBuses.add(juce::AudioChannelSet::mono());
    ASSERT_TRUE(processor.setBusesLayout(mono));
    processor.prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> buffer(1, 512);
    juce::Random random(9);
    for (int i = 0; i < 512; ++i)
        buffer.setSample(0, i, random.nextFloat() * 2.0f - 1.0f);
    juce::MidiBuffer midi;
    // The same buffer is processed in place 50 times, so each output is fed back in and the mono
    // path must stay finite as its state builds up.
    for (int block = 0; block < 50; ++block)
    {
        processor.processBlock(buffer, midi);
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(0, i)));
    }
}

// Some hosting paths hand over fewer channels than the layout has: the processor works on
// the ones it gets. One channel of a stereo layout sounds as the mono layout does.
TEST_F(ProcessorTest, BufferWithFewerChannelsThanTheLayoutIsProcessedAsItComes)
{
    TBVeyrun3DAutoPannerAudioProcessor monoProcessor;
    ASSERT_TRUE(monoProcessor.setBusesLayout(
        {{juce::AudioChannelSet::mono()}, {juce::AudioChannelSet::mono()}}));
    monoProcessor.setPlayHead(&playHead);
    monoProcessor.prepareToPlay(44100.0, 512);

    juce::MidiBuffer midi;
    // A zero-channel buffer must go through processBlock before the narrow blocks are compared.
    juce::AudioBuffer<float> none(0, 512);
    processor.processBlock(none, midi);

    juce::Random random(3);
    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<float> narrow(1, 512);
        for (int i = 0; i < 512; ++i)
            narrow.setSample(0, i, random.nextFloat() * 2.0f - 1.0f);
        auto expected = narrow;
        // The stereo-layout processor gets a one-channel buffer and the mono-layout one gets the
        // same samples; ASSERT_EQ demands bit-identical output.
        processor.processBlock(narrow, midi);
        monoProcessor.processBlock(expected, midi);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(narrow.getSample(0, i), expected.getSample(0, i)) << block << ", " << i;
    }
}

// A host's reset (VST3: processing stopped) ends every tail: silence in gives silence out.
TEST_F(ProcessorTest, ResetEndsEveryTail)
{
    // Full space and a 2000 ms free echo build a long tail, and the assertion after the loud
    // blocks confirms it is audible before the reset.
    setRaw(ParameterIDs::space, 100.0f);
    setRaw(ParameterIDs::echoSync, 0.0f);
    setRaw(ParameterIDs::echoFree, 2000.0f);
    for (int block = 0; block < 100; ++block)
        processConstant(0.5f, 2, 512);
    ASSERT_GT(processConstant(0.0f, 2, 512).getMagnitude(0, 512), 0.001f);

    processor.reset();
    // Exact zero is required, not just quiet, across 300 blocks: about 3.5 s at 44.1 kHz, longer
    // than the 2 s echo.
    for (int block = 0; block < 300; ++block)
        ASSERT_EQ(processConstant(0.0f, 2, 512).getMagnitude(0, 512), 0.0f) << block;
}

// The tail reported to hosts covers the longest any setting makes: the slowest synced echo
// (two bars at a tempo that stretches it over the whole line) at full space, the gain colour at
// full drive and mix, the output at its top; measured here to the last sample above -90 dBFS.
TEST_F(ProcessorTest, ReportedTailCoversTheSlowestEchoAtFullSpaceAndFullGain)
{
    // A low rate keeps the long run cheap. 30 bpm, echoFixed 19, full space, full gain colour and
    // +12 dB of output make the long tail described above.
    constexpr double sampleRate = 8000.0;
    processor.prepareToPlay(sampleRate, 512);
    playHead.bpm = 30.0;
    setRaw(ParameterIDs::echoFixed, 19.0f);
    setRaw(ParameterIDs::space, 100.0f);
    setRaw(ParameterIDs::gainMix, 100.0f);
    setRaw(ParameterIDs::output, 12.0f);
    const double reported = processor.getTailLengthSeconds();

    juce::Random random(5);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block(2, 512);
    // Twelve seconds of noise: 12 × 8000 / 512 = 187.5, truncated to 187 blocks.
    const int inputBlocks = static_cast<int>(12.0 * sampleRate / 512);
    // The run goes on for 1.5 times the reported tail after the input, so a tail longer than
    // reported is still caught.
    const int totalBlocks = inputBlocks + static_cast<int>(1.5 * reported * sampleRate / 512);
    const float silence = juce::Decibels::decibelsToGain(-90.0f);
    int lastLoudBlock = 0;
    for (int n = 0; n < totalBlocks; ++n)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                block.setSample(channel, i, n < inputBlocks ? random.nextFloat() * 2 - 1 : 0.0f);
        processor.processBlock(block, midi);
        if (block.getMagnitude(0, 512) > silence)
            lastLoudBlock = n;
    }

    // The measurement runs from the first silent-input block to the end of the last block louder
    // than -90 dBFS. For example, lastLoudBlock 999 gives (1000 - 187) × 512 / 8000 ≈ 52 s.
    const double measured = (lastLoudBlock + 1 - inputBlocks) * 512 / sampleRate;
    // Requiring more than 60 s stops a setup that fails to ring long from passing the bound
    // trivially.
    EXPECT_GT(measured, 60.0) << "the echo was not set up to ring long";
    EXPECT_LE(measured, reported);
}

TEST_F(ProcessorTest, DescribesItselfAsAnEffectWithOneProgram)
{
    EXPECT_EQ(processor.getName(), "Veyrun 3D Auto Panner");
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "Veyrun 3D Auto Panner");
    EXPECT_EQ(processor.getLatencySamples(), 0);
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
}

TEST_F(ProcessorTest, MidiPassesThroughUntouched)
{
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // A note-on at sample 3 must come back as the only event, still at sample 3.
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 3);
    processor.processBlock(buffer, midi);
    ASSERT_EQ(midi.getNumEvents(), 1);
    EXPECT_EQ((*midi.begin()).samplePosition, 3);
}

TEST_F(ProcessorTest, UnpreparedProcessorsAreBuiltAndDestroyedCleanly)
{
    // Three processors are built and destroyed without prepareToPlay, and each must expose all 21
    // parameters.
    for (int i = 0; i < 3; ++i)
    {
        TBVeyrun3DAutoPannerAudioProcessor shortLived;
        EXPECT_EQ(shortLived.getParameters().size(), 21);
    }
}

TEST_F(ProcessorTest, AutomationReachesTheEngineWithoutAllocating)
{
    auto* parameter = processor.getValueTreeState().getParameter(ParameterIDs::shape);
    parameter->setValueNotifyingHost(0.1f); // first change may set up listener bookkeeping
    // Only the 50 automated changes, and the listener calls they trigger, run while this counter
    // is alive.
    const AllocationCounter allocations;
    for (int step = 0; step < 50; ++step)
        parameter->setValueNotifyingHost(static_cast<float>(step) / 50.0f);
    EXPECT_EQ(allocations.getCount(), 0);
    // The last step sets 49/50 = 0.98 of the normalised range, which the engine is expected to
    // read as 96.
    EXPECT_FLOAT_EQ(static_cast<float>(processor.getEffectEngine().shape), 96.0f);
}
