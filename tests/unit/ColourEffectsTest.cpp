#include "EngineTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float gainOf(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

// -----------------------------------------------------------------------------------------
// Width

struct WidthCase
{
    float widthPan;
    float leftShare; // of the delayed mono copy at -3 dB
    float rightShare;
};

void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << "widthPan " << c.widthPan;
}

class Width : public ::testing::TestWithParam<WidthCase>
{
};

// A click on both inputs comes back 12 ms later as the mono copy alone (the rest of the chain
// is silent by then): in phase on the left, inverted on the right, thinned on one side by the
// width pan.
TEST_P(Width, AddsTheDelayedMonoCopyInOppositePolarity)
{
    const auto& c = GetParam();
    EngineTestRig rig(48000.0, 2);
    rig.holdRotationAt(0.5);
    rig.engine.widthMix = 100.0f;
    rig.engine.widthPan = c.widthPan;
    const int widthSamples = 576; // 12 ms

    const auto out = rig.process(EngineTestRig::impulse(2, widthSamples + 10, 0, 0.5f));
    const float copy = EffectEngine::softClip(0.5f) * gainOf(-3.0f);

    for (int i = 1; i < widthSamples; ++i)
        ASSERT_EQ(out.getSample(0, i), 0.0f) << "at sample " << i;
    EXPECT_NEAR(out.getSample(0, widthSamples), c.leftShare * copy, 1e-6f);
    EXPECT_NEAR(out.getSample(1, widthSamples), -c.rightShare * copy, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Pan, Width,
                         ::testing::Values(WidthCase{0.0f, 1.0f, 1.0f},
                                           WidthCase{100.0f, 0.0f, 1.0f},
                                           WidthCase{-100.0f, 1.0f, 0.0f},
                                           WidthCase{50.0f, 0.5f, 1.0f},
                                           WidthCase{-25.0f, 1.0f, 0.75f}));

// -----------------------------------------------------------------------------------------
// Bend

struct BendPeakCase
{
    double sampleRate;
    double phase;
    float bendRange;
    int expectedDelay;
};

void PrintTo(const BendPeakCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, phase " << c.phase << ", bendRange " << c.bendRange;
}

class BendDelay : public ::testing::TestWithParam<BendPeakCase>
{
};

// With the bend mix full the chain carries only the bent copy: a click comes back once, after
// the delay that the rotation phase sweeps to (`bendRange` % of 100 ms at phase 0.5).
TEST_P(BendDelay, ReturnsTheSignalAfterTheSweptDelay)
{
    const auto& c = GetParam();
    EngineTestRig plain(c.sampleRate, 1);
    plain.holdRotationAt(c.phase);
    EngineTestRig bent(c.sampleRate, 1);
    bent.holdRotationAt(c.phase);
    bent.engine.bendRange = c.bendRange;
    bent.engine.bendMix = 100.0f;

    const auto input = EngineTestRig::impulse(1, c.expectedDelay + 10, 1, 0.5f);
    const auto dry = plain.process(input);
    const auto out = bent.process(input);

    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        if (i != c.expectedDelay + 1)
        {
            ASSERT_EQ(out.getSample(0, i), 0.0f) << "at sample " << i;
        }
    }
    EXPECT_FLOAT_EQ(out.getSample(0, c.expectedDelay + 1), dry.getSample(0, 1));
}

INSTANTIATE_TEST_SUITE_P(Sweep, BendDelay,
                         ::testing::Values(BendPeakCase{48000.0, 0.5, 100.0f, 4800},
                                           BendPeakCase{44100.0, 0.5, 50.0f, 2205},
                                           BendPeakCase{48000.0, 0.25, 100.0f, 2400},
                                           BendPeakCase{96000.0, 0.5, 100.0f, 9600}));

// The sign of the bend mix is ignored and the rotation does not gate it.
TEST(BendMix, NegativeActsAsPositive)
{
    EngineTestRig positive(44100.0, 2);
    positive.engine.bendMix = 100.0f;
    EngineTestRig negative(44100.0, 2);
    negative.engine.bendMix = -100.0f;
    for (auto* rig : {&positive, &negative})
    {
        rig->engine.rotateSync = 0.0f;
        rig->engine.rotateFree = 100.0f;
    }

    const auto input = EngineTestRig::noise(2, 44100, 0.5f);
    const auto a = positive.process(input);
    const auto b = negative.process(input);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(a.getSample(channel, i), b.getSample(channel, i));
}

// Below one sample of delay (around phase 0 of every rotation, and always at a range of 0) the
// bend must still return the signal itself, not whatever the line held seconds ago.
TEST(BendMix, AtNoRangeLeavesTheSignalAsItIs)
{
    EngineTestRig plain(44100.0, 2);
    EngineTestRig bent(44100.0, 2);
    bent.engine.bendRange = 0.0f;
    bent.engine.bendMix = 100.0f;

    const auto input = EngineTestRig::noise(2, 4096, 0.5f);
    const auto expected = plain.process(input);
    const auto out = bent.process(input);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ(out.getSample(channel, i), expected.getSample(channel, i))
                << "channel " << channel << " sample " << i;
}

// Around phase 0 the sweep is far below one sample, so a full bend of a slow sine follows the
// sine closely instead of dropping out.
TEST(BendMix, StaysOnTheSignalAroundPhaseZero)
{
    const double sampleRate = 44100.0;
    EngineTestRig plain(sampleRate, 1);
    EngineTestRig bent(sampleRate, 1);
    bent.engine.bendMix = 100.0f;

    juce::AudioBuffer<float> sine(1, 64);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample(0, i,
                       0.5f * std::sin(juce::MathConstants<float>::twoPi * 100.0f *
                                           static_cast<float>(i) / 44100.0f +
                                       1.0f));
    const auto expected = plain.process(sine);
    const auto out = bent.process(sine);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        EXPECT_NEAR(out.getSample(0, i), expected.getSample(0, i), 1e-4f) << "sample " << i;
}

// -----------------------------------------------------------------------------------------
// Slice

struct SliceCase
{
    double sampleRate;
    float sliceTime;
    int numChannels;
    int expectedStateLength;
    int expectedFallSamples;
};

void PrintTo(const SliceCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, " << c.sliceTime << " ms, " << c.numChannels << " channels";
}

class SliceGate : public ::testing::TestWithParam<SliceCase>
{
};

// A steady level through a full slice at phase 0.5: the gate stays open and closed for equal
// spans, and on closing the level falls in a straight line to silence within a millisecond of
// smoother calls (shared by the channels, so half as many samples in stereo).
TEST_P(SliceGate, AlternatesWithALinearFall)
{
    const auto& c = GetParam();
    EngineTestRig rig(c.sampleRate, c.numChannels);
    rig.holdRotationAt(0.5);
    rig.engine.shape = 0.0f;
    rig.engine.sliceMix = 100.0f;
    rig.engine.sliceTime = c.sliceTime;
    const int length = c.expectedStateLength;

    const auto out = rig.process(EngineTestRig::constant(c.numChannels, 3 * length, 0.5f));
    const float* y = out.getReadPointer(0);
    const float open = y[length - 1];
    ASSERT_GT(open, 0.1f);

    // Open: the level settles and holds. (Each channel's target restarts the shared ramp, so
    // in stereo the rise is not a straight line.)
    for (int i = length / 2; i < length; ++i)
        ASSERT_NEAR(y[i], open, 1e-6f) << "at sample " << i;
    // Closed: a straight fall to zero, then silence until the gate opens again. The first
    // channel makes every numChannels-th call of the shared smoother.
    const int steps = c.expectedFallSamples * c.numChannels;
    for (int k = 1; k <= c.expectedFallSamples; ++k)
    {
        const int call = (k - 1) * c.numChannels + 1;
        const float expected = open * (1.0f - static_cast<float>(call) / static_cast<float>(steps));
        ASSERT_NEAR(y[length + k - 1], expected, 1e-5f) << "falling sample " << k;
    }
    for (int i = length + c.expectedFallSamples; i < 2 * length; ++i)
        ASSERT_EQ(y[i], 0.0f) << "at sample " << i;
    EXPECT_GT(y[2 * length], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Times, SliceGate,
                         ::testing::Values(SliceCase{44100.0, 50.0f, 1, 2206, 44},
                                           SliceCase{48000.0, 10.0f, 1, 481, 48},
                                           SliceCase{44100.0, 200.0f, 1, 8821, 44},
                                           SliceCase{44100.0, 50.0f, 2, 2206, 22}));

// -----------------------------------------------------------------------------------------
// Low-pass filter

struct FilterCase
{
    double sampleRate;
    float frequency;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, " << c.frequency << " Hz cut-off";
}

class LowPass : public ::testing::TestWithParam<FilterCase>
{
};

// At a full filter mix at phase 0.5 the chain ends in the low-pass alone: the same chain with
// the filter out, run through a second-order low-pass of Q 0.7 (the bilinear biquad design),
// gives the same samples to within the rounding of the two filter structures.
TEST_P(LowPass, AtFullMixIsTheFilterAlone)
{
    const auto& c = GetParam();
    EngineTestRig unfiltered(c.sampleRate, 2);
    unfiltered.holdRotationAt(0.5);
    EngineTestRig filtered(c.sampleRate, 2);
    filtered.holdRotationAt(0.5);
    for (auto* rig : {&unfiltered, &filtered})
        rig->engine.filterFreq = c.frequency;
    filtered.engine.filterMix = 100.0f;

    const auto input = EngineTestRig::noise(2, 8192, 0.5f);
    auto expected = unfiltered.process(input);
    const auto out = filtered.process(input);

    for (int channel = 0; channel < 2; ++channel)
    {
        juce::dsp::IIR::Filter<float> reference(
            juce::dsp::IIR::Coefficients<float>::makeLowPass(c.sampleRate, c.frequency, 0.7f));
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR(out.getSample(channel, i),
                        reference.processSample(expected.getSample(channel, i)), 1e-5f)
                << "channel " << channel << " sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LowPass,
                         ::testing::Values(FilterCase{44100.0, 800.0f}, FilterCase{48000.0, 20.0f},
                                           FilterCase{48000.0, 5000.0f},
                                           FilterCase{96000.0, 12000.0f}));

// A cut-off at or above half the sample rate has no valid design; the filter must stay stable
// and keep passing the low end.
TEST(LowPass, StaysStableWhenTheCutOffIsAboveHalfTheRate)
{
    for (const double sampleRate : {8000.0, 16000.0, 22050.0, 24000.0})
    {
        SCOPED_TRACE("rate " + std::to_string(sampleRate));
        EngineTestRig rig(sampleRate, 2);
        rig.holdRotationAt(0.5);
        rig.engine.shape = 0.0f;
        rig.engine.filterFreq = 12000.0f;
        rig.engine.filterMix = 100.0f;

        const auto out =
            rig.process(EngineTestRig::noise(2, static_cast<int>(sampleRate) * 2, 0.8f));
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_LT(std::abs(out.getSample(channel, i)), 2.0f)
                    << "channel " << channel << " sample " << i;

        const auto steady = rig.process(EngineTestRig::constant(2, 4096, 0.5f));
        EXPECT_GT(steady.getSample(0, 4095), 0.05f);
    }
}

// A cut-off moved between blocks is heard from the next sample on, with the filter's state
// carried into the new cut-off by its state-variable structure.
TEST(LowPass, FollowsTheCutOffAsItMoves)
{
    EngineTestRig rig(48000.0, 1);
    rig.holdRotationAt(0.5);
    rig.engine.filterMix = 100.0f;
    EngineTestRig unfiltered(48000.0, 1);
    unfiltered.holdRotationAt(0.5);

    juce::dsp::StateVariableTPTFilter<float> reference;
    reference.prepare({48000.0, 64, 1});
    reference.setResonance(0.7f);
    const auto input = EngineTestRig::noise(1, 64, 0.5f);
    for (const float frequency : {200.0f, 200.0f, 3000.0f, 12000.0f, 50.0f})
    {
        rig.engine.filterFreq = frequency;
        reference.setCutoffFrequency(frequency);
        const auto expected = unfiltered.process(input);
        const auto out = rig.process(input);
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR(out.getSample(0, i), reference.processSample(0, expected.getSample(0, i)),
                        1e-6f)
                << frequency << " Hz, sample " << i;
    }
}

// Moving the cut-off as far as it goes on every block, even on quiet input, makes no burst:
// the output stays within twice what the highest cut-off gives held.
TEST(LowPass, CutOffJumpingEveryBlockStaysNearTheHeldLevel)
{
    const auto peakWith = [](bool jumping)
    {
        EngineTestRig rig(48000.0, 2);
        rig.holdRotationAt(0.5);
        rig.engine.filterMix = 100.0f;
        rig.engine.filterFreq = 12000.0f;
        const auto input = EngineTestRig::noise(2, 512, juce::Decibels::decibelsToGain(-34.0f));
        float peak = 0.0f;
        for (int block = 0; block < 400; ++block)
        {
            if (jumping)
                rig.engine.filterFreq = block % 2 == 0 ? 20.0f : 12000.0f;
            const auto out = rig.process(input);
            peak = std::max(peak, out.getMagnitude(0, out.getNumSamples()));
        }
        return peak;
    };
    const float held = peakWith(false);
    EXPECT_LT(peakWith(true), 2.0f * held) << "held peak " << held;
}
} // namespace
