#include "dsp/LFO.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr double tolerance = 1.0e-6;

// An oscillator at 1 Hz and a sample rate of 4 Hz steps through the quarter phases exactly.
LFO makeQuarterStepLfo(int waveform, double frequency = 1.0)
{
    LFO lfo;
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
    auto lfo = makeQuarterStepLfo(3);
    renderSteps(lfo, 3);

    lfo.setSettings({LFO::saw, 1.0});
    EXPECT_NEAR(lfo.render().value, 0.5, tolerance);
}

TEST(LfoTest, NewWaveformAtTheSameFrequencyKeepsThePhaseAndTheRate)
{
    auto lfo = makeQuarterStepLfo(LFO::triangle);
    renderSteps(lfo, 2);

    lfo.setSettings({LFO::saw, 1.0});
    EXPECT_NEAR(lfo.render().value, 0.0, tolerance);
    EXPECT_NEAR(lfo.render().value, 0.5, tolerance);
}

TEST(LfoTest, NewFrequencyChangesTheRateFromTheNextStep)
{
    auto lfo = makeQuarterStepLfo(LFO::saw);
    lfo.render();

    lfo.setSettings({LFO::saw, 2.0});
    EXPECT_NEAR(lfo.render().value, -0.5, tolerance); // phase 0.25, reached at the old rate
    EXPECT_NEAR(lfo.render().value, 0.5, tolerance);  // phase 0.75, half a period later
}

TEST(LfoTest, FrequencySetBeforePrepareTakesEffectWithPrepare)
{
    LFO lfo;
    lfo.setSettings({LFO::saw, 1.0});
    lfo.prepare(4.0);
    lfo.render();
    EXPECT_NEAR(lfo.render().value, -0.5, tolerance);
}

TEST(LfoTest, PrepareRestartsThePhase)
{
    auto lfo = makeQuarterStepLfo(LFO::saw);
    renderSteps(lfo, 3);

    lfo.prepare(4.0);
    EXPECT_NEAR(lfo.render().value, -1.0, tolerance);
}

TEST(LfoTest, NegativeFrequencyRunsBackwardsAndUsesPhaseZeroAsOne)
{
    auto lfo = makeQuarterStepLfo(LFO::saw, -1.0);
    const auto outputs = renderSteps(lfo, 3);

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
        EXPECT_TRUE(lfo.prepare(sampleRate)) << sampleRate;
    }
}

TEST(LfoTest, SettingsReadBackAsSet)
{
    LFO lfo;
    lfo.setSettings({LFO::sine, 2.25});
    EXPECT_EQ(lfo.getSettings().waveform, LFO::sine);
    EXPECT_EQ(lfo.getSettings().frequency, 2.25);
}
} // namespace
