#include "EngineTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float gainOf(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

const float minus12Db = gainOf(-12.0f);

// -----------------------------------------------------------------------------------------
// Pan law

struct PanCase
{
    const char* where;
    double phase;
    float expectedLeft; // as multiples of the -12 dB panned level
    float expectedRight;
};

void PrintTo(const PanCase& c, std::ostream* os)
{
    *os << c.where;
}

class PanLawStereo : public ::testing::TestWithParam<PanCase>
{
};

// Left mean 0.5, right mean 0.25: distinct, so a swapped side shows.
TEST_P(PanLawStereo, MovesBothMeansBetweenTheSides)
{
    const auto& c = GetParam();
    EffectEngine engine;
    engine.setRotationPhaseForTesting(c.phase);

    EXPECT_NEAR(engine.panChannel(0, 0.5f, 0.25f), c.expectedLeft * minus12Db, 1e-6f);
    EXPECT_NEAR(engine.panChannel(1, 0.5f, 0.25f), c.expectedRight * minus12Db, 1e-6f);
    // Every further pair of channels follows the first.
    EXPECT_NEAR(engine.panChannel(2, 0.5f, 0.25f), c.expectedLeft * minus12Db, 1e-6f);
    EXPECT_NEAR(engine.panChannel(3, 0.5f, 0.25f), c.expectedRight * minus12Db, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Triangle, PanLawStereo,
    ::testing::Values(PanCase{"middle", 0.0, 0.5f, 0.25f}, PanCase{"fully left", 0.25, 0.75f, 0.0f},
                      PanCase{"fully right", 0.75, 0.0f, 0.75f},
                      PanCase{"half way left", 0.125, 0.5f + 0.5f * 0.25f, 0.5f * 0.25f}),
    [](const auto& info)
    { return juce::String(info.param.where).removeCharacters(" ").toStdString(); });

class PanLawMono : public ::testing::TestWithParam<PanCase>
{
};

// A single channel is both sides: it carries the signal once in the middle, twice while the
// rotation is left and nothing while it is right.
TEST_P(PanLawMono, TakesTheSingleChannelAsBothSides)
{
    const auto& c = GetParam();
    auto block = EngineTestRig::constant(1, 1, 0.4f);
    const float left = EffectEngine::averageEvenChannels(block, 0);
    const float right = EffectEngine::averageOddChannels(block, 0);
    ASSERT_TRUE(std::isfinite(right));

    EffectEngine engine;
    engine.setRotationPhaseForTesting(c.phase);
    EXPECT_NEAR(engine.panChannel(0, left, right), c.expectedLeft * left * minus12Db, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Triangle, PanLawMono,
    ::testing::Values(PanCase{"middle", 0.0, 1.0f, 0.0f}, PanCase{"fully left", 0.25, 2.0f, 0.0f},
                      PanCase{"fully right", 0.75, 0.0f, 0.0f}),
    [](const auto& info)
    { return juce::String(info.param.where).removeCharacters(" ").toStdString(); });

// -----------------------------------------------------------------------------------------
// Shape

struct ShapeCase
{
    float shape;
    double phase;
    float expectedGainDb;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << "shape " << c.shape << " at phase " << c.phase;
}

class ShapeGain : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(ShapeGain, DipsInTheHalfOfTheRotationThatTheSignPicks)
{
    const auto& c = GetParam();
    EffectEngine engine;
    engine.setRotationPhaseForTesting(c.phase);
    const float panned = 0.3f;
    EXPECT_NEAR(engine.applyShape(panned, c.shape) / panned, gainOf(c.expectedGainDb), 1e-5f);
}

// The default shape of 60 is 7.2 dB deep: 0 dB at phase 0, the depth at the quarter points
// and twice the depth at phase 0.5. A negative shape dips around phase 0 instead.
INSTANTIATE_TEST_SUITE_P(
    Phases, ShapeGain,
    ::testing::Values(ShapeCase{60.0f, 0.0, 0.0f}, ShapeCase{60.0f, 0.25, -7.2f},
                      ShapeCase{60.0f, 0.375, -10.8f}, ShapeCase{60.0f, 0.5, -14.4f},
                      ShapeCase{60.0f, 0.75, -7.2f}, ShapeCase{0.0f, 0.0, 0.0f},
                      ShapeCase{0.0f, 0.25, 0.0f}, ShapeCase{0.0f, 0.5, 0.0f},
                      ShapeCase{-100.0f, 0.0, -24.0f}, ShapeCase{-100.0f, 0.25, -12.0f},
                      ShapeCase{-100.0f, 0.5, 0.0f}));

// The shape's gains in double precision, written as decibels through a power of ten, round to
// the same float level at every phase and depth, inside and outside the dip's window.
TEST(ShapeLevels, AreTheFloatLevelsOfThePowerOfTenExactly)
{
    juce::Random random(11);
    EffectEngine engine;
    for (int n = 0; n < 20000; ++n)
    {
        const double phase = random.nextDouble();
        const float shape = static_cast<float>(random.nextInt(20001) - 10000) / 100.0f;
        const float panned = random.nextFloat() * 2.0f - 1.0f;
        engine.setRotationPhaseForTesting(phase);

        const float depthDb = std::abs(shape) / 100.0f * -12.0f;
        const double distance = std::abs(engine.getRotationTriangle());
        const bool inWindow = (phase > 0.25 && phase < 0.75) == (shape >= 0.0f);
        const auto powerOfTen = [](double decibels) { return std::pow(10.0, decibels * 0.05); };
        const float expected =
            inWindow
                ? static_cast<float>(
                      static_cast<double>(std::pow(10.0f, depthDb * 0.05f) * panned) *
                      powerOfTen((1.0 - distance) * depthDb))
                : static_cast<float>(static_cast<double>(panned) * powerOfTen(distance * depthDb));
        ASSERT_EQ(engine.applyShape(panned, shape), expected)
            << "phase " << phase << ", shape " << shape << ", panned " << panned;
    }
}

// -----------------------------------------------------------------------------------------
// Echo

struct EchoTimeCase
{
    const char* what;
    double sampleRate;
    float tempo;
    float sync;
    float fixedDivision;
    float freeMilliseconds;
    float expectedSamples;
};

void PrintTo(const EchoTimeCase& c, std::ostream* os)
{
    *os << c.what;
}

class EchoTime : public ::testing::TestWithParam<EchoTimeCase>
{
};

TEST_P(EchoTime, FollowsTheStoredTempoOrTheFreeTimeUpToTenSeconds)
{
    const auto& c = GetParam();
    EngineTestRig rig(c.sampleRate, 2);
    rig.engine.echoSync = c.sync;
    rig.engine.echoFixed = c.fixedDivision;
    rig.engine.echoFree = c.freeMilliseconds;
    rig.tempo = c.tempo;
    rig.process(EngineTestRig::constant(2, 16, 0.0f)); // the engine takes the host's tempo

    EXPECT_FLOAT_EQ(rig.engine.echoDelayInSamples(), c.expectedSamples);
}

INSTANTIATE_TEST_SUITE_P(
    Times, EchoTime,
    ::testing::Values(
        EchoTimeCase{"eighth at 120", 44100.0, 120.0f, 1.0f, 10.0f, 200.0f, 11025.0f},
        EchoTimeCase{"bar at 120", 48000.0, 120.0f, 1.0f, 18.0f, 200.0f, 96000.0f},
        EchoTimeCase{"two bars at 40 clamped", 44100.0, 40.0f, 1.0f, 19.0f, 200.0f, 441000.0f},
        EchoTimeCase{"no tempo clamped", 48000.0, 0.0f, 1.0f, 10.0f, 200.0f, 480000.0f},
        EchoTimeCase{"free ignores tempo", 44100.0, 40.0f, 0.0f, 10.0f, 200.0f, 8820.0f},
        EchoTimeCase{"free at sync one half", 44100.0, 120.0f, 0.5f, 10.0f, 1000.0f, 44100.0f}),
    [](const auto& info)
    { return juce::String(info.param.what).removeCharacters(" ").toStdString(); });

struct EchoDecayCase
{
    float space;
    float feedbackDb;
};

void PrintTo(const EchoDecayCase& c, std::ostream* os)
{
    *os << "space " << c.space;
}

class EchoRepeats : public ::testing::TestWithParam<EchoDecayCase>
{
};

// A click, then silence: the echo repeats it every echo time, each repeat quieter by the
// feedback gain, and nothing sounds in between.
TEST_P(EchoRepeats, DecayByTheFeedbackGain)
{
    const auto& c = GetParam();
    EngineTestRig rig(48000.0, 1);
    rig.engine.space = c.space;
    rig.engine.shape = 0.0f;
    rig.engine.echoSync = 0.0f;
    rig.engine.echoFree = 10.0f;
    const int echoSamples = 480;

    // Small levels keep the soft clip and the saturation in their linear range.
    const auto out = rig.process(EngineTestRig::impulse(1, 4 * echoSamples + 1, 0, 0.01f));
    const float* y = out.getReadPointer(0);

    ASSERT_NE(y[0], 0.0f);
    for (int repeat = 1; repeat <= 4; ++repeat)
    {
        const int at = repeat * echoSamples;
        for (int i = at - echoSamples + 1; i < at; ++i)
            ASSERT_EQ(y[i], 0.0f) << "at sample " << i;
        ASSERT_NE(y[at], 0.0f) << "repeat " << repeat;
        if (repeat > 1)
        {
            EXPECT_NEAR(y[at] / y[at - echoSamples] / gainOf(c.feedbackDb), 1.0f, 1e-3f)
                << "repeat " << repeat;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Space, EchoRepeats,
                         ::testing::Values(EchoDecayCase{100.0f, -6.0f},
                                           EchoDecayCase{0.0f, -30.0f},
                                           EchoDecayCase{50.0f, -18.0f}));

// -----------------------------------------------------------------------------------------
// The whole chain at its defaults

float saturate(float x)
{
    return juce::dsp::FastMathApproximations::tanh(x);
}

struct GainColourCase
{
    float gainColor;
    float gainMix;
    double phase;
    bool driven; // whether the mix lets the driven saturation in
};

void PrintTo(const GainColourCase& c, std::ostream* os)
{
    *os << "gainColor " << c.gainColor << ", gainMix " << c.gainMix << " at phase " << c.phase;
}

class DefaultChain : public ::testing::TestWithParam<GainColourCase>
{
};

// With every colour mix at rest the chain ends in one plain saturation of the echo stage's
// output, whatever the colour; a full gain mix at phase 0.5 adds the driven saturation.
TEST_P(DefaultChain, SaturatesTheEchoStageOutput)
{
    const auto& c = GetParam();
    EngineTestRig rig(48000.0, 1);
    rig.holdRotationAt(c.phase); // also parks the echo 10 s away: its line stays silent here
    rig.engine.gainColor = c.gainColor;
    rig.engine.gainMix = c.gainMix;

    const auto out = rig.process(EngineTestRig::constant(1, 1, 0.5f));

    const float mean = EffectEngine::softClip(0.5f);
    const float shaped =
        EffectEngine::softClip(rig.engine.applyShape(rig.engine.panChannel(0, mean, mean), 60.0f));
    const float echoed =
        EffectEngine::softClip(minus12Db * shaped * gainOf(-24.0f * 0.3f) + shaped);
    const float drive = gainOf(c.gainColor / 100.0f * 12.0f);
    const float expected =
        c.driven ? saturate(saturate(drive * echoed) + echoed) : saturate(echoed);
    EXPECT_NEAR(out.getSample(0, 0), expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Colour, DefaultChain,
                         ::testing::Values(GainColourCase{100.0f, 0.0f, 0.0, false},
                                           GainColourCase{0.0f, 0.0f, 0.0, false},
                                           GainColourCase{100.0f, 0.0f, 0.5, false},
                                           GainColourCase{100.0f, 100.0f, 0.0, false},
                                           GainColourCase{100.0f, 100.0f, 0.5, true},
                                           GainColourCase{50.0f, 100.0f, 0.5, true},
                                           GainColourCase{100.0f, -100.0f, 0.0, true}));

TEST(DefaultChainSaturation, MatchesTheFastTanhAtHalfLevel)
{
    EXPECT_NEAR(saturate(0.5f), 0.4621f, 1e-3f);
    EXPECT_NEAR(saturate(1.0f), 0.7616f, 1e-3f);
}

// -----------------------------------------------------------------------------------------
// Rotation

// Identical noise on both inputs, no dip, no room and hardly any echo: over each rotation the
// energy swings fully to the left around phase 0.25, fully to the right around 0.75, and is
// shared in between.
TEST(Rotation, MovesTheEnergyFromSideToSideAndBackOncePerPeriod)
{
    const double sampleRate = 48000.0;
    const int period = 48000; // one second
    EngineTestRig rig(sampleRate, 2);
    rig.engine.rotateSync = 0.0f;
    rig.engine.rotateFree = 1000.0f;
    rig.engine.shape = 0.0f;
    rig.engine.space = 0.0f;

    auto input = EngineTestRig::noise(1, 2 * period, 0.3f);
    juce::AudioBuffer<float> stereo(2, input.getNumSamples());
    stereo.copyFrom(0, 0, input, 0, 0, input.getNumSamples());
    stereo.copyFrom(1, 0, input, 0, 0, input.getNumSamples());
    const auto out = rig.process(stereo);

    // The balance, from +1 (all left) to -1 (all right), over an eighth of a rotation
    // centred on `phase`.
    const auto balanceAround = [&](int rotation, double phase)
    {
        const int centre = rotation * period + static_cast<int>(phase * period);
        const int start = std::max(0, centre - period / 16);
        const int length = period / 8;
        double left = 0.0, right = 0.0;
        for (int i = start; i < start + length; ++i)
        {
            left += juce::square(out.getSample(0, i));
            right += juce::square(out.getSample(1, i));
        }
        return (left - right) / (left + right);
    };

    for (int rotation = 0; rotation < 2; ++rotation)
    {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        EXPECT_GT(balanceAround(rotation, 0.25), 0.9);
        EXPECT_LT(balanceAround(rotation, 0.75), -0.9);
        EXPECT_NEAR(balanceAround(rotation, 0.5), 0.0, 0.15);
        if (rotation > 0)
        {
            EXPECT_NEAR(balanceAround(rotation, 0.0), 0.0, 0.15);
        }
    }
}
} // namespace
