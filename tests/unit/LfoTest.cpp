/*
 * Tests the LFO by stepping it at a 4 Hz sample rate, so that a 1 Hz oscillator moves exactly a
 * quarter phase per render() and every value can be checked against a hand-worked table. render()
 * returns the value at the phase it holds, with its negation and the value a quarter period ahead,
 * and then advances. setSettings changes the waveform or rate without touching the phase, while
 * prepare restarts the phase. Other tests compare renderBlock with repeated render() calls and
 * check when two oscillators count as in step.
 */
#include "dsp/LFO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Allows for floating-point rounding, as in the sine's zeros at phases 0.5 and 1.
constexpr double tolerance = 1.0e-6;

// An oscillator at 1 Hz and a sample rate of 4 Hz steps through the quarter phases exactly.
LFO makeQuarterStepLfo(int waveform, double frequency = 1.0)
{
    LFO lfo;
    // Settings come before prepare, which turns the frequency into a per-step increment: 1 Hz / 4
    // Hz = 0.25.
    lfo.setSettings({waveform, frequency});
    lfo.prepare(4.0);
    return lfo;
}

std::vector<LfoOutput> renderSteps(LFO& lfo, int steps)
{
    std::vector<LfoOutput> outputs;
    for (int step = 0; step < steps; ++step)
        outputs.push_back(lfo.render());
    return outputs;
}

struct WaveformCase
{
    const char* name;
    int waveform;
    std::vector<double> values;        // at phases 0, 0.25, 0.5, 0.75, then 0 again
    std::vector<double> quarterValues; // a quarter period later
};

class LfoWaveformTest : public ::testing::TestWithParam<WaveformCase>
{
};

TEST_P(LfoWaveformTest, StepsThroughTheQuarterPhasesAndWrapsBackToTheStart)
{
    const auto& expected = GetParam();
    auto lfo = makeQuarterStepLfo(expected.waveform);
    const auto outputs = renderSteps(lfo, 5);

    for (size_t step = 0; step < outputs.size(); ++step)
    {
        SCOPED_TRACE(step);
        EXPECT_NEAR(outputs[step].value, expected.values[step], tolerance);
        EXPECT_NEAR(outputs[step].inverted, -expected.values[step], tolerance);
        EXPECT_NEAR(outputs[step].quarterValue, expected.quarterValues[step], tolerance);
        EXPECT_NEAR(outputs[step].quarterInverted, -expected.quarterValues[step], tolerance);
    }
}

// The last step of each row is the phase of exactly 1.0 that the fourth step leaves, which
// must be used as 0: the saw shows it, since it would give +1 at phase 1.
INSTANTIATE_TEST_SUITE_P(
    Waveforms, LfoWaveformTest,
    ::testing::Values(WaveformCase{"Triangle", LFO::triangle, {1, 0, -1, 0, 1}, {0, -1, 0, 1, 0}},
                      WaveformCase{"Sine", LFO::sine, {0, 1, 0, -1, 0}, {1, 0, -1, 0, 1}},
                      WaveformCase{
                          "Saw", LFO::saw, {-1, -0.5, 0, 0.5, -1}, {-0.5, 0, 0.5, -1, -0.5}},
                      WaveformCase{"Silence", 3, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LfoTest, SilenceStillAdvancesThePhase)
{
    // Three silent steps leave the phase at 0.75, where the saw reads 2 x 0.75 - 1 = 0.5. So the
    // silent waveform moved the phase like any other waveform.
    auto lfo = makeQuarterStepLfo(3);
    renderSteps(lfo, 3);

    lfo.setSettings({LFO::saw, 1.0});
    EXPECT_NEAR(lfo.render().value, 0.5, tolerance);
}

TEST(LfoTest, NewWaveformAtTheSameFrequencyKeepsThePhaseAndTheRate)
{
    auto lfo = makeQuarterStepLfo(LFO::triangle);
    renderSteps(lfo, 2);

    // Two triangle steps leave the phase at 0.5, where the saw gives 0. The next step reaches 0.75
    // and gives 0.5, a quarter further at the unchanged rate.
    lfo.setSettings({LFO::saw, 1.0});
    EXPECT_NEAR(lfo.render().value, 0.0, tolerance);
    EXPECT_NEAR(lfo.render().value, 0.5, tolerance);
}

TEST(LfoTest, NewFrequencyChangesTheRateFromTheNextStep)
{
    auto lfo = makeQuarterStepLfo(LFO::saw);
    lfo.render();

    // render() returns the value for its current phase before stepping, so the new rate first
    // shows in the value after next.
    lfo.setSettings({LFO::saw, 2.0});
    EXPECT_NEAR(lfo.render().value, -0.5, tolerance); // phase 0.25, reached at the old rate
    EXPECT_NEAR(lfo.render().value, 0.5, tolerance);  // phase 0.75, half a period later
}

TEST(LfoTest, FrequencySetBeforePrepareTakesEffectWithPrepare)
{
    LFO lfo;
    lfo.setSettings({LFO::saw, 1.0});
    // The first render reads phase 0 and the second reads 0.25, so -0.5 shows that the increment
    // came from the 1 Hz set before prepare.
    lfo.prepare(4.0);
    lfo.render();
    EXPECT_NEAR(lfo.render().value, -0.5, tolerance);
}

TEST(LfoTest, PrepareRestartsThePhase)
{
    auto lfo = makeQuarterStepLfo(LFO::saw);
    renderSteps(lfo, 3);

    // After three steps the phase is 0.75; prepare puts it back to 0, where the saw gives -1.
    lfo.prepare(4.0);
    EXPECT_NEAR(lfo.render().value, -1.0, tolerance);
}

TEST(LfoTest, NegativeFrequencyRunsBackwardsAndUsesPhaseZeroAsOne)
{
    auto lfo = makeQuarterStepLfo(LFO::saw, -1.0);
    const auto outputs = renderSteps(lfo, 3);

    // Running backwards, phase 0 is used as 1, so the saw opens at +1 rather than -1. It then
    // falls a quarter per step: 0.75 gives 0.5 and 0.5 gives 0.
    EXPECT_NEAR(outputs[0].value, 1.0, tolerance);
    EXPECT_NEAR(outputs[0].quarterValue, -0.5, tolerance); // phase 1.25 wraps to 0.25
    EXPECT_NEAR(outputs[1].value, 0.5, tolerance);
    EXPECT_NEAR(outputs[2].value, 0.0, tolerance);
}

TEST(LfoTest, PrepareSucceedsForAnySampleRate)
{
    for (const double sampleRate : {0.0, 1.0, 44100.0, 192000.0, -1.0})
    {
        LFO lfo;
        // prepare reports success even for a zero or negative sample rate.
        EXPECT_TRUE(lfo.prepare(sampleRate)) << sampleRate;
    }
}

struct BlockCase
{
    const char* name;
    int waveform;
    double frequency, sampleRate;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class LfoBlockTest : public ::testing::TestWithParam<BlockCase>
{
};

// A block renders the steps that render() gives one at a time, in blocks of any length, and
// leaves the oscillator where they leave it. The sine's values may lie within blockSineError
// of render()'s; every other value is render()'s exactly.
TEST_P(LfoBlockTest, RendersTheStepsOfRender)
{
    const auto& c = GetParam();
    LFO block, single;
    for (auto* lfo : {&block, &single})
    {
        lfo->setSettings({c.waveform, c.frequency});
        lfo->prepare(c.sampleRate);
    }

    std::vector<double> phases(300), values(300), quarterPhases(300), quarterValues(300);
    double largestSineError = 0.0;
    // Every length fits the 300-slot buffers, and the lengths 1 and 37 split the run at odd
    // points.
    for (const int length : {1, 300, 37, 256, 300, 300, 300, 300, 300, 300})
    {
        block.renderBlock(phases.data(), values.data(), quarterPhases.data(), quarterValues.data(),
                          length);
        for (size_t n = 0; n < static_cast<size_t>(length); ++n)
        {
            const auto expected = single.render();
            // The phase the block wrote, passed through waveformAt, must give render()'s value
            // exactly, and so must the quarter phase. Only the values the block computed itself
            // may differ, and only for the sine.
            ASSERT_EQ(block.waveformAt(phases[n]), expected.value) << n;
            ASSERT_EQ(block.waveformAt(quarterPhases[n]), expected.quarterValue) << n;
            if (c.waveform == LFO::sine)
            {
                largestSineError = std::max({largestSineError, std::abs(values[n] - expected.value),
                                             std::abs(quarterValues[n] - expected.quarterValue)});
                continue;
            }
            ASSERT_EQ(values[n], expected.value) << n;
            ASSERT_EQ(quarterValues[n], expected.quarterValue) << n;
        }
    }
    EXPECT_LE(largestSineError, LFO::blockSineError);

    // One more render() on each oscillator must agree, which shows that renderBlock left the phase
    // where the single steps left it.
    const auto next = block.render();
    const auto expected = single.render();
    EXPECT_EQ(next.value, expected.value);
    EXPECT_EQ(next.quarterValue, expected.quarterValue);
}

INSTANTIATE_TEST_SUITE_P(
    WaveformsAndRates, LfoBlockTest,
    ::testing::Values(BlockCase{"RoomSine", LFO::sine, 2.25, 48000.0},
                      // A whole period in 2813 steps, through every part of the sine.
                      BlockCase{"SineSweep", LFO::sine, 17.0, 47821.0},
                      BlockCase{"BackwardsSine", LFO::sine, -1500.0, 44100.0},
                      BlockCase{"SineNearTheRate", LFO::sine, 47000.0, 48000.0},
                      // Steps beyond a period take the phase out of range.
                      BlockCase{"SineBeyondTheRate", LFO::sine, 70000.0, 48000.0},
                      BlockCase{"Triangle", LFO::triangle, 300.0, 8000.0},
                      BlockCase{"Saw", LFO::saw, -7.0, 22050.0},
                      BlockCase{"Silence", 3, 2.0, 48000.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LfoTest, OscillatorsAreInStepWhileTheyWouldRenderAlike)
{
    auto first = makeQuarterStepLfo(LFO::sine, 0.5);
    auto second = makeQuarterStepLfo(LFO::sine, 0.5);
    // Two oscillators with the same settings, prepared at the same rate, start in step.
    EXPECT_TRUE(second.isInStepWith(first));

    // Once the first oscillator has taken a step the second has not, they are out of step until
    // the second renders too.
    first.render();
    EXPECT_FALSE(second.isInStepWith(first));
    second.render();
    EXPECT_TRUE(second.isInStepWith(first));

    // A different frequency or waveform puts them out of step even though their phases match.
    second.setSettings({LFO::sine, 0.75});
    EXPECT_FALSE(second.isInStepWith(first));
    second.setSettings({LFO::saw, 0.5});
    EXPECT_FALSE(second.isInStepWith(first));
}

TEST(LfoTest, SettingsReadBackAsSet)
{
    LFO lfo;
    lfo.setSettings({LFO::sine, 2.25});
    // The waveform and frequency read back exactly as they were passed.
    EXPECT_EQ(lfo.getSettings().waveform, LFO::sine);
    EXPECT_EQ(lfo.getSettings().frequency, 2.25);
}
} // namespace
