/*
 * Checks the processor's published parameters against a table of ids, names, ranges, steps, skews
 * and defaults, and checks that the engine's starting fields equal those same defaults. Each test
 * gets a fresh processor from the fixture. Its helpers find a parameter by id through the value
 * tree state and turn a normalised host value into the raw value the parameter then holds. Further
 * tests cover snapping to each step, the skewed filter range, value texts and parsing, and how
 * NaN, infinite and out-of-range host values are handled through both setValueNotifyingHost and
 * setValue.
 */
#include "dsp/EffectEngine.h"
#include "processor/NanIgnoringParameter.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace
{
// Start, end, interval and skew are compared field by field with the parameter's normalisable
// range; a skew of 1 is a linear mapping. The default value is checked both as the raw value and
// through the host's normalised default.
struct ParameterRow
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
};

// The host-visible contract of every parameter, in the host's order.
const ParameterRow parameterTable[] = {
    {"rotateFixed", "Rotate Fixed", 0, 19, 1, 1, 18},
    {"rotateFree", "Rotate Free", 5, 5000, 1, 1, 1200},
    {"rotateSync", "Rotate Sync", 0, 1, 1, 1, 1},
    {"shape", "Shape", -100, 100, 0.01f, 1, 60},
    {"space", "Space", 0, 100, 0.01f, 1, 70},
    {"echoFixed", "Echo Fixed", 0, 19, 1, 1, 10},
    {"echoFree", "Echo Free", 5, 2000, 1, 1, 200},
    {"echoSync", "Echo Sync", 0, 1, 1, 1, 1},
    {"gainColor", "Gain Color", 0, 100, 0.01f, 1, 100},
    {"gainMix", "Gain Mix", -100, 100, 0.01f, 1, 0},
    {"filterFreq", "Filter Freq", 20, 12000, 0.01f, 0.4f, 800},
    {"filterMix", "Filter Mix", -100, 100, 0.01f, 1, 0},
    {"widthPan", "Width Pan", -100, 100, 0.01f, 1, 0},
    {"widthMix", "Width Mix", -100, 100, 0.01f, 1, 0},
    {"bendRange", "Bend Range", 0, 100, 0.01f, 1, 50},
    {"bendMix", "Bend Mix", -100, 100, 0.01f, 1, 0},
    {"sliceTime", "Slice Time", 10, 200, 1, 1, 50},
    {"sliceMix", "Slice Mix", -100, 100, 0.01f, 1, 0},
    {"input", "Input", -12, 12, 0.01f, 1, 0},
    {"mix", "Mix", 0, 100, 0.01f, 1, 100},
    {"output", "Output", -12, 12, 0.01f, 1, 0},
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    // Throws rather than returning null, so a misspelled id fails the test with a message. A
    // parameter of any other class throws too, because the dynamic_cast then yields null.
    NanIgnoringParameter& parameter(const juce::String& id)
    {
        auto* found =
            dynamic_cast<NanIgnoringParameter*>(processor.getValueTreeState().getParameter(id));
        if (found == nullptr)
            throw std::runtime_error("no parameter " + id.toStdString());
        return *found;
    }

    // The raw value the host gets when it sends `normalised`.
    float rawFor(const juce::String& id, float normalised)
    {
        // Goes through setValueNotifyingHost, the route a host edit takes, so range conversion and
        // step snapping both apply before get() reads the raw value back.
        auto& p = parameter(id);
        p.setValueNotifyingHost(normalised);
        return p.get();
    }

    // One processor per test, so values a test sets never reach the next test.
    TBVeyrun3DAutoPannerAudioProcessor processor;
};
} // namespace

TEST_F(ParameterLayoutTest, PublishesTheTwentyOneParametersInHostOrderWithTheirRanges)
{
    const auto& published = processor.getParameters();
    // The loop indexes parameterTable by the published position, so the table must keep the host's
    // order and hold exactly these 21 rows.
    ASSERT_EQ(published.size(), 21);
    for (int index = 0; index < 21; ++index)
    {
        const auto& row = parameterTable[index];
        auto* p = dynamic_cast<NanIgnoringParameter*>(published[index]);
        ASSERT_NE(p, nullptr) << row.id;
        EXPECT_EQ(p->getParameterID(), row.id);
        EXPECT_EQ(p->getName(100), row.name);
        EXPECT_EQ(p->getVersionHint(), 1) << row.id;
        const auto& range = p->getNormalisableRange();
        EXPECT_EQ(range.start, row.start) << row.id;
        EXPECT_EQ(range.end, row.end) << row.id;
        EXPECT_EQ(range.interval, row.interval) << row.id;
        EXPECT_EQ(range.skew, row.skew) << row.id;
        EXPECT_FALSE(range.symmetricSkew) << row.id;
        EXPECT_EQ(p->get(), row.defaultValue) << row.id;
        const juce::AudioProcessorParameter& asHostSeesIt = *p;
        // The default's round trip through 0..1 may lose low bits, hence FLOAT_EQ here but
        // EXPECT_EQ on get().
        EXPECT_FLOAT_EQ(p->convertFrom0to1(asHostSeesIt.getDefaultValue()), row.defaultValue)
            << row.id;
        EXPECT_TRUE(p->isAutomatable()) << row.id;
        EXPECT_FALSE(p->isMetaParameter()) << row.id;
        EXPECT_EQ(p->getLabel(), "") << row.id;
        EXPECT_EQ(p->getCategory(), juce::AudioProcessorParameter::genericParameter) << row.id;
        // Continuous to the host, as JUCE's float parameters are.
        EXPECT_EQ(p->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps()) << row.id;
        EXPECT_FALSE(p->isDiscrete()) << row.id;
        EXPECT_FALSE(p->isBoolean()) << row.id;
    }
}

TEST_F(ParameterLayoutTest, EngineStartsFromTheSameDefaultsAsTheParameters)
{
    EffectEngine engine;
    // Listed in table order so that each index lines up with the matching parameterTable row.
    const float engineDefaults[] = {engine.rotateFixed, engine.rotateFree, engine.rotateSync,
                                    engine.shape,       engine.space,      engine.echoFixed,
                                    engine.echoFree,    engine.echoSync,   engine.gainColor,
                                    engine.gainMix,     engine.filterFreq, engine.filterMix,
                                    engine.widthPan,    engine.widthMix,   engine.bendRange,
                                    engine.bendMix,     engine.sliceTime,  engine.sliceMix,
                                    engine.input,       engine.mix,        engine.output};
    for (int index = 0; index < 21; ++index)
        EXPECT_EQ(engineDefaults[index], parameterTable[index].defaultValue)
            << parameterTable[index].id;

    // prepare runs after the construction check, so this shows it leaves the fields at the
    // defaults rather than changing them.
    engine.prepare({48000.0, 64, 2}); // prepare resets the fields to the same values
    EXPECT_EQ(static_cast<float>(engine.rotateFree), 1200.0f);
    EXPECT_EQ(static_cast<float>(engine.filterFreq), 800.0f);
}

TEST_F(ParameterLayoutTest, FilterFrequencyIsSkewedTheOthersAreLinear)
{
    // With skew 0.4 a proportion p maps to start + (end - start) * p^(1/0.4). For p = 0.5 that is
    // 20 + 11980 * 0.1768, about 2137.8.
    const float expectedMiddle = 20.0f + (12000.0f - 20.0f) * std::pow(0.5f, 2.5f);
    EXPECT_NEAR(rawFor("filterFreq", 0.5f), expectedMiddle, 0.01f);
    // The inverse: (780 / 11980)^0.4 is about 0.335, so the default of 800 sits near a third of
    // the way along.
    EXPECT_NEAR(parameter("filterFreq").convertTo0to1(800.0f), 0.33f, 0.02f);
    EXPECT_NEAR(rawFor("space", 0.5f), 50.0f, 0.005f);
    // 5 + 4995 * 0.5 gives 2502.5, and the interval of 1 rounds it to 2503.
    EXPECT_EQ(rawFor("rotateFree", 0.5f), 2503.0f); // 2502.5 snaps up
}

TEST_F(ParameterLayoutTest, HostValuesSnapToEachParametersStep)
{
    EXPECT_EQ(rawFor("rotateFixed", 3.7f / 19.0f), 4.0f);
    EXPECT_EQ(rawFor("sliceTime", (37.6f - 10.0f) / 190.0f), 38.0f);
    // The range 0..1 with a step of 1 makes the switch flip at the halfway point.
    EXPECT_EQ(rawFor("rotateSync", 0.49f), 0.0f);
    EXPECT_EQ(rawFor("rotateSync", 0.51f), 1.0f);
    // 0.50003 * 200 - 100 is 0.006, which snaps to the nearest 0.01 step.
    EXPECT_NEAR(rawFor("shape", 0.50003f), 0.01f, 1e-5f);
    EXPECT_EQ(rawFor("echoFixed", 1.0f), 19.0f);
}

TEST_F(ParameterLayoutTest, WidthPanHasItsOwnTexts)
{
    juce::RangedAudioParameter& widthPan = parameter("widthPan");
    struct Case
    {
        float value;
        const char* text;
    };
    // The cases require values within half a step of zero to print as a bare "0", and every other
    // value to print with two decimals.
    for (const auto& c : {Case{0.0f, "0"}, Case{0.004f, "0"}, Case{-0.004f, "0"},
                          Case{0.01f, "0.01"}, Case{-0.01f, "-0.01"}, Case{-7.5f, "-7.50"},
                          Case{100.0f, "100.00"}, Case{-100.0f, "-100.00"}})
        EXPECT_EQ(widthPan.getText(widthPan.convertTo0to1(c.value), 2), c.text)
            << "value " << c.value;

    struct Parse
    {
        const char* text;
        float value;
    };
    // The cases require unparseable text to give 0, numbers beyond the range to clamp to ±100, and
    // text after the number (" %") to be ignored.
    for (const auto& c : {Parse{"abc", 0.0f}, Parse{"-25", -25.0f}, Parse{"0", 0.0f},
                          Parse{"250", 100.0f}, Parse{"-300", -100.0f}, Parse{"12.5 %", 12.5f}})
        EXPECT_FLOAT_EQ(widthPan.convertFrom0to1(widthPan.getValueForText(c.text)), c.value)
            << "text " << c.text;
}

TEST_F(ParameterLayoutTest, OtherParametersUseTheDefaultTexts)
{
    juce::RangedAudioParameter& shape = parameter("shape");
    EXPECT_EQ(shape.getText(shape.convertTo0to1(0.0f), 100), "0.00");
    // The second argument caps the text length, so "-12.50" is cut to "-12".
    EXPECT_EQ(shape.getText(shape.convertTo0to1(-12.5f), 3), "-12");
    // An interval of 1 prints no decimals, while mix, with an interval of 0.01, prints two.
    EXPECT_EQ(parameter("rotateFree").getCurrentValueAsText(), "1200");
    EXPECT_EQ(parameter("mix").getCurrentValueAsText(), "100.00");
}

// A host may send a value that is not a number (a broken automation lane): whichever way it
// arrives, the parameter keeps its value, in what it reports, in what the engine reads and in
// what the state saves. Infinities and values beyond 0..1 act as the nearest end.
TEST_F(ParameterLayoutTest, IgnoresANaNAndTakesValuesBeyondTheRangeToTheNearestEnd)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const std::function<void(juce::AudioProcessorParameter&, float)> routes[] = {
        [](juce::AudioProcessorParameter& p, float v) { p.setValueNotifyingHost(v); },
        [](juce::AudioProcessorParameter& p, float v) { p.setValue(v); },
    };

    for (const auto& row : parameterTable)
        for (const auto& send : routes)
        {
            auto& p = parameter(row.id);
            // Each route starts from 0.25 normalised, so kept is a known raw value such as 25 for
            // space.
            p.setValueNotifyingHost(0.25f);
            const float kept = p.get();
            const auto keptText = p.getCurrentValueAsText();
            juce::MemoryBlock before, after;
            // The state is saved before the NaN is sent, so the byte comparison below shows the
            // NaN changed nothing that is saved.
            processor.getStateInformation(before);

            send(p, nan);
            EXPECT_EQ(p.get(), kept) << row.id;
            EXPECT_EQ(p.getValue(), p.convertTo0to1(kept)) << row.id;
            EXPECT_EQ(p.getCurrentValueAsText(), keptText) << row.id;
            // This atomic is the value the test's own comment says the engine reads, so it must
            // also keep the old value.
            EXPECT_EQ(processor.getValueTreeState().getRawParameterValue(row.id)->load(), kept)
                << row.id;
            processor.getStateInformation(after);
            EXPECT_EQ(after, before) << row.id;

            for (const auto& [sent, nearestEnd] :
                 {std::pair{infinity, row.end}, std::pair{1.5f, row.end},
                  std::pair{-infinity, row.start}, std::pair{-0.5f, row.start}})
            {
                // Moving to 0.5 first means a send that was ignored leaves the midpoint, which
                // fails the check, rather than an end value left over from the previous pair.
                send(p, 0.5f);
                send(p, sent);
                EXPECT_EQ(p.get(), nearestEnd) << row.id << " sent " << sent;
            }
        }
}
