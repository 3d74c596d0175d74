#include "HostedRenders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

// Values that are not finite numbers, as a DAW meets them: an upstream plug-in that blows up
// hands over a NaN or an infinite sample, a broken automation lane or a controller script sends
// a NaN or a value beyond 0..1. Through the built bundle.
namespace
{
using namespace HostedRenders;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Every effect audible: free rates, the colours on at partial mixes, the echo and room in.
const Settings everyEffect{{"Rotate Sync", "0"}, {"Rotate Free", "150"}, {"Echo Sync", "0"},
                           {"Echo Free", "300"}, {"Space", "90"},        {"Gain Mix", "60"},
                           {"Filter Mix", "70"}, {"Width Mix", "80"},    {"Width Pan", "40"},
                           {"Bend Mix", "75"},   {"Bend Range", "100"},  {"Slice Mix", "50"}};

struct InputCase
{
    const char* name;
    Settings settings;
    int channel;
    float hostile, stands; // the sample sent, and what it must sound as
};

void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileInputSample : public ::testing::TestWithParam<InputCase>
{
};

// One bad sample a second into two seconds of noise: the render is, sample for sample, the
// render of the same noise with the sample it stands for in that place.
TEST_P(HostileInputSample, SoundsAsTheSampleItStandsFor)
{
    const auto& c = GetParam();
    const int at = static_cast<int>(sampleRate);
    auto hostile = noiseBlocks(188, 1);
    auto standIn = hostile;
    hostile.setSample(c.channel, at, c.hostile);
    standIn.setSample(c.channel, at, c.stands);

    VST3TestHost withHostile, withStandIn;
    for (auto* host : {&withHostile, &withStandIn})
    {
        host->prepare(sampleRate, blockSize);
        apply(*host, c.settings);
    }
    const auto out = render(withHostile, hostile);
    const int difference = firstDifference(out, render(withStandIn, standIn));
    EXPECT_EQ(difference, -1) << "first difference at sample " << difference << " of " << at;
    EXPECT_TRUE(TestSignals::allFiniteWithin(out, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, HostileInputSample,
    ::testing::Values(InputCase{"NaNAtTheDefaults", {}, 0, nan, 0.0f},
                      InputCase{"NaNAtMixZero", {{"Mix", "0"}}, 0, nan, 0.0f},
                      InputCase{"NaNWithEveryEffect", everyEffect, 1, nan, 0.0f},
                      InputCase{"PlusInfinity", everyEffect, 0, infinity, 1e30f},
                      InputCase{"MinusInfinity", {{"Mix", "0"}}, 1, -infinity, -1e30f}),
    [](const auto& info) { return std::string(info.param.name); });

const char* const parameterNames[] = {
    "Rotate Fixed", "Rotate Free", "Rotate Sync", "Shape",    "Space",       "Echo Fixed",
    "Echo Free",    "Echo Sync",   "Gain Color",  "Gain Mix", "Filter Freq", "Filter Mix",
    "Width Pan",    "Width Mix",   "Bend Range",  "Bend Mix", "Slice Time",  "Slice Mix",
    "Input",        "Mix",         "Output"};

// What a host that sends one value to a parameter hears, and saves afterwards.
struct Session
{
    juce::AudioBuffer<float> output{2, 0};
    juce::MemoryBlock state;
    juce::String text; // the parameter's value as a restored instance reports it
};

void append(juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& more)
{
    const int start = output.getNumSamples();
    output.setSize(2, start + more.getNumSamples(), true);
    for (int channel = 0; channel < 2; ++channel)
        output.copyFrom(channel, start, more, channel, 0, more.getNumSamples());
}

// The two ways a host's value reaches the plug-in: while playing, with the next block's
// parameter changes; while stopped, through the edit controller at once.
enum class Transport
{
    playing,
    stopped
};

// Plays noise with every effect audible, sends `value` (if any) to the parameter between two
// blocks, plays on, and saves.
Session play(const char* name, Transport transport, std::optional<float> value)
{
    VST3TestHost host;
    host.prepare(sampleRate, blockSize);
    apply(host, everyEffect);
    Session session;
    append(session.output, render(host, 40, 1));
    host.playHead().playing = transport == Transport::playing;
    append(session.output, render(host, 1, 41));
    if (value.has_value())
        host.parameter(name)->setValueNotifyingHost(*value);
    append(session.output, render(host, 4, 42));
    host.playHead().playing = true;
    append(session.output, render(host, 80, 46));

    const auto saved = host.saveState();
    session.state = componentState(saved);
    VST3TestHost restored;
    restored.restoreState(saved);
    session.text = restored.parameter(name)->getCurrentValueAsText();
    return session;
}

void expectSameSession(const Session& actual, const Session& expected, const char* what)
{
    const int difference = firstDifference(actual.output, expected.output);
    EXPECT_EQ(difference, -1) << what << ": first difference at sample " << difference;
    EXPECT_TRUE(actual.state == expected.state) << what << ": the saved states differ";
    EXPECT_EQ(actual.text, expected.text) << what << ": restored value";
}

class HostileParameterValue : public ::testing::TestWithParam<std::tuple<const char*, Transport>>
{
};

// A NaN leaves the parameter as it was, in what is heard and saved; infinities and values
// beyond 0..1 act as the nearest end of the range. None of them crashes the host.
TEST_P(HostileParameterValue, IsIgnoredOrTakenToTheNearestEnd)
{
    const auto [name, transport] = GetParam();
    const auto send = [name = name, transport = transport](std::optional<float> value)
    { return play(name, transport, value); };

    expectSameSession(send(nan), send(std::nullopt), "NaN");
    const auto top = send(1.0f);
    expectSameSession(send(infinity), top, "+inf");
    expectSameSession(send(1.5f), top, "1.5");
    const auto bottom = send(0.0f);
    expectSameSession(send(-infinity), bottom, "-inf");
    expectSameSession(send(-0.5f), bottom, "-0.5");
}

INSTANTIATE_TEST_SUITE_P(
    EveryParameter, HostileParameterValue,
    ::testing::Combine(::testing::ValuesIn(parameterNames),
                       ::testing::Values(Transport::playing, Transport::stopped)),
    [](const auto& info)
    {
        return juce::String(std::get<0>(info.param)).removeCharacters(" ").toStdString() +
               (std::get<1>(info.param) == Transport::playing ? "WhilePlaying" : "WhileStopped");
    });
} // namespace
