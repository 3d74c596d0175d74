/*
 * Implements the test rig. The constructor prepares the engine for blocks of up to 512 samples and
 * mutes its room. process runs a copy of the input through the engine in consecutive blocks that
 * write straight into that copy. Each block gets the rig's tempo and a play head that reports
 * playing and nothing else. The static helpers build constant, impulse and seeded noise buffers.
 */
#include "EngineTestRig.h"

juce::Optional<juce::AudioPlayHead::PositionInfo>
EngineTestRig::PlayingPlayHead::getPosition() const
{
    // Only the playing flag is set, so the engine gets its tempo from the rig's field and not from
    // the host position.
    PositionInfo info;
    info.setIsPlaying(true);
    return info;
}

EngineTestRig::EngineTestRig(double sampleRate, int numChannels)
{
    engine.prepare({sampleRate, 512, static_cast<juce::uint32>(numChannels)});
    engine.muteRoomForTesting();
}

void EngineTestRig::holdRotationAt(double phase)
{
    // A synced clock at a tempo of zero has an increment of zero, so the phase set next stays
    // where it is.
    engine.rotateSync = 1.0f;
    tempo = 0.0f;
    engine.setRotationPhaseForTesting(phase);
}

juce::AudioBuffer<float> EngineTestRig::process(const juce::AudioBuffer<float>& input,
                                                int blockSize)
{
    juce::AudioBuffer<float> output;
    output.makeCopyOf(input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 12000 samples in blocks of 37 give 324 full blocks and a
        // final block of 12.
        const int length = std::min(blockSize, output.getNumSamples() - start);
        // The block refers to output's own channel memory starting at start, so the engine
        // processes the copy in place and the loop needs no copy back.
        juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), output.getNumChannels(),
                                       start, length);
        engine.process(block, tempo, &playHead);
    }
    return output;
}

juce::AudioBuffer<float> EngineTestRig::constant(int numChannels, int length, float value)
{
    juce::AudioBuffer<float> buffer(numChannels, length);
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), value, length);
    return buffer;
}

juce::AudioBuffer<float> EngineTestRig::impulse(int numChannels, int length, int position,
                                                float value)
{
    juce::AudioBuffer<float> buffer(numChannels, length);
    buffer.clear();
    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample(channel, position, value);
    return buffer;
}

juce::AudioBuffer<float> EngineTestRig::noise(int numChannels, int length, float amplitude,
                                              juce::int64 seed)
{
    // The same seed gives the same buffer every time. Each sample is uniform over [−amplitude,
    // amplitude).
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(numChannels, length);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < length; ++i)
            buffer.setSample(channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}
