#include "TestPlayHead.h"
#include "TestSignals.h"
#include "dsp/EffectEngine.h"

#include <gtest/gtest.h>

#include <cstring>

// A transport start and a reset return the engine to the sound of a freshly prepared one:
// nothing of what played before (echo, room, width, bend, filter, slice smoother, clocks)
// reaches what plays after.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Every stage that stores signal, audible: a long free echo at full space, every colour effect
// at full mix and a fast free rotation, so that all of them act within a few blocks.
void useEveryStore(EffectEngine& engine)
{
    engine.space = 100.0f;
    engine.echoSync = 0.0f;
    engine.echoFree = 2000.0f;
    engine.rotateSync = 0.0f;
    engine.rotateFree = 150.0f;
    for (auto* mix :
         {&engine.gainMix, &engine.widthMix, &engine.bendMix, &engine.sliceMix, &engine.filterMix})
        *mix = 100.0f;
    engine.bendRange = 100.0f;
    engine.widthPan = 40.0f;
    engine.filterFreq = 300.0f;
}

class EngineRestartTest : public ::testing::Test
{
protected:
    void prepare(EffectEngine& engine)
    {
        engine.prepare({sampleRate, blockSize, 2});
        useEveryStore(engine);
    }

    // Processes `numBlocks` blocks of noise (or silence), each seeded from `firstSeed` on.
    juce::AudioBuffer<float> play(EffectEngine& engine, int numBlocks, int firstSeed,
                                  bool silent = false)
    {
        juce::AudioBuffer<float> out(2, numBlocks * blockSize);
        for (int block = 0; block < numBlocks; ++block)
        {
            auto buffer = TestSignals::makeNoise(2, blockSize, firstSeed + block);
            if (silent)
                buffer.clear();
            engine.process(buffer, 120.0f, &playHead);
            for (int channel = 0; channel < 2; ++channel)
                out.copyFrom(channel, block * blockSize, buffer, channel, 0, blockSize);
        }
        return out;
    }

    static bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            if (std::memcmp(a.getReadPointer(channel), b.getReadPointer(channel),
                            sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
                return false;
        return true;
    }

    static float peak(const juce::AudioBuffer<float>& buffer)
    {
        return buffer.getMagnitude(0, buffer.getNumSamples());
    }

    TestPlayHead playHead;
};

TEST_F(EngineRestartTest, StartAfterAStopOfAnyLengthSoundsAsAFreshEngine)
{
    struct Case
    {
        int playedBlocks, stoppedBlocks;
    };
    // The last case has never played: stopped time before the first start changes nothing.
    for (const auto c : {Case{300, 1}, Case{300, 2}, Case{300, 200}, Case{0, 200}})
    {
        SCOPED_TRACE("played for " + std::to_string(c.playedBlocks) + " blocks, stopped for " +
                     std::to_string(c.stoppedBlocks));
        EffectEngine used, fresh;
        prepare(used);
        prepare(fresh);

        playHead.playing = true;
        play(used, c.playedBlocks, 1);
        playHead.playing = false;
        play(used, c.stoppedBlocks, 1000);
        playHead.playing = true;

        const auto afterStop = play(used, 250, 5000);
        const auto fromScratch = play(fresh, 250, 5000);
        EXPECT_TRUE(identical(afterStop, fromScratch));
    }
}

TEST_F(EngineRestartTest, ResetLeavesNothingStoredAndAnswersAsAFreshEngine)
{
    EffectEngine used, fresh;
    prepare(used);
    prepare(fresh);
    playHead.playing = true;
    play(used, 300, 1);
    used.reset();

    EXPECT_EQ(peak(play(used, 250, 0, true)), 0.0f) << "signal survived the reset";

    used.reset();
    EXPECT_TRUE(identical(play(used, 250, 9), play(fresh, 250, 9)));
}

TEST_F(EngineRestartTest, LoopJumpsWhilePlayingChangeNothing)
{
    // The host keeps reporting playing across a loop jump: the tail carries on.
    EffectEngine looped;
    prepare(looped);
    playHead.playing = true;
    play(looped, 100, 1);
    EXPECT_GT(peak(play(looped, 20, 0, true)), 0.01f);
}
} // namespace
