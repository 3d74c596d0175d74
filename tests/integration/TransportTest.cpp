#include "HostedRenders.h"

#include <gtest/gtest.h>

#include <functional>

// What a DAW does around the transport and the plug-in's activation, through the built bundle:
// stop and start, suspend and resume, re-prepare, a tail reported for the host to honour, and
// automation of the filter's cut-off.
namespace
{
using namespace HostedRenders;

const Settings defaults{};
// Every store audible: a long echo at full space, every colour at full mix, a fast rotation.
const Settings everyStore{{"Space", "100"},      {"Echo Sync", "0"},     {"Echo Free", "2000"},
                          {"Rotate Sync", "0"},  {"Rotate Free", "150"}, {"Gain Mix", "100"},
                          {"Filter Mix", "100"}, {"Width Mix", "100"},   {"Width Pan", "40"},
                          {"Bend Mix", "100"},   {"Bend Range", "100"},  {"Slice Mix", "100"}};

struct Interruption
{
    const char* name;
    // What the host does to the used instance before both render the same noise.
    std::function<void(VST3TestHost&)> before;
};

void PrintTo(const Interruption& interruption, std::ostream* os)
{
    *os << interruption.name;
}

void playThenStop(VST3TestHost& host, int stoppedBlocks)
{
    render(host, 400, 1);
    host.playHead().playing = false;
    render(host, stoppedBlocks, 500);
    host.playHead().playing = true;
}

const Interruption interruptions[] = {
    {"StopOfOneBlock", [](VST3TestHost& host) { playThenStop(host, 1); }},
    {"StopOfFiveSeconds", [](VST3TestHost& host) { playThenStop(host, 470); }},
    {"StoppedTimeBeforeTheFirstStart",
     [](VST3TestHost& host)
     {
         host.playHead().playing = false;
         render(host, 200, 1);
         host.playHead().playing = true;
     }},
    {"SuspendAndResume",
     [](VST3TestHost& host)
     {
         render(host, 400, 1);
         host.plugin().reset(); // the host stops processing and deactivates, then resumes
     }},
    {"Reprepare",
     [](VST3TestHost& host)
     {
         render(host, 400, 1);
         host.prepare(sampleRate, blockSize);
     }},
};

class RendersAsAFreshInstance
    : public ::testing::TestWithParam<std::tuple<Interruption, const Settings*>>
{
};

// From the start that follows, a render depends only on the input and the parameters: it is
// sample for sample what a freshly loaded instance renders of the same noise.
TEST_P(RendersAsAFreshInstance, AfterTheInterruption)
{
    const auto& [interruption, settings] = GetParam();
    VST3TestHost used, fresh;
    for (auto* host : {&used, &fresh})
    {
        host->prepare(sampleRate, blockSize);
        apply(*host, *settings);
    }

    interruption.before(used);
    const int difference = firstDifference(render(used, 400, 9000), render(fresh, 400, 9000));
    EXPECT_EQ(difference, -1) << "first difference at sample " << difference;
}

INSTANTIATE_TEST_SUITE_P(Interruptions, RendersAsAFreshInstance,
                         ::testing::Combine(::testing::ValuesIn(interruptions),
                                            ::testing::Values(&defaults, &everyStore)),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == &defaults ? "AtDefaults"
                                                                          : "WithEveryStore");
                         });

struct TailCase
{
    const char* name;
    Settings settings;
    double shortestExpectedSeconds; // the decay the measurement must at least see
};

void PrintTo(const TailCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportedTail : public ::testing::TestWithParam<TailCase>
{
};

// The tail the host reads covers the decay of the output to -90 dBFS after the input stops.
TEST_P(ReportedTail, CoversTheMeasuredDecay)
{
    const auto& c = GetParam();
    VST3TestHost host;
    host.prepare(sampleRate, blockSize);
    apply(host, c.settings);
    const double reported = host.plugin().getTailLengthSeconds();

    const int inputBlocks = static_cast<int>(3.0 * sampleRate / blockSize);
    render(host, inputBlocks, 1);
    const int tailBlocks = static_cast<int>((reported + 2.0) * sampleRate / blockSize);
    const auto tail = render(host, tailBlocks, 0, 0.0f);

    const float silence = juce::Decibels::decibelsToGain(-90.0f);
    int lastLoud = -1;
    for (int i = 0; i < tail.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (std::abs(tail.getSample(channel, i)) > silence)
                lastLoud = i;
    const double measured = (lastLoud + 1) / sampleRate;

    RecordProperty("measuredSeconds", juce::String(measured, 2).toStdString());
    RecordProperty("reportedSeconds", juce::String(reported, 2).toStdString());
    EXPECT_GT(measured, c.shortestExpectedSeconds);
    EXPECT_LE(measured, reported);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ReportedTail,
    ::testing::Values(TailCase{"Defaults", {}, 5.0},
                      TailCase{"FullSpaceAndTwoSecondEcho",
                               {{"Space", "100"}, {"Echo Sync", "0"}, {"Echo Free", "2000"}},
                               20.0}),
    [](const auto& info) { return std::string(info.param.name); });

// With the filter fully in and quiet noise, a cut-off jumping from one end of its range to the
// other on every block gives no burst: the peak stays within twice that of the cut-off held at
// its top.
TEST(FilterAutomation, CutOffJumpingEveryBlockStaysNearTheHeldPeak)
{
    const auto peakWith = [](bool jumping)
    {
        VST3TestHost host;
        host.prepare(sampleRate, blockSize);
        setText(host, "Filter Mix", "100");
        setText(host, "Filter Freq", "12000");
        float peak = 0.0f;
        for (int block = 0; block < 400; ++block)
        {
            if (jumping)
                setText(host, "Filter Freq", block % 2 == 0 ? "20" : "12000");
            const auto out = render(host, 1, block, juce::Decibels::decibelsToGain(-34.0f) / 0.8f);
            peak = std::max(peak, out.getMagnitude(0, out.getNumSamples()));
        }
        return peak;
    };
    const float held = peakWith(false);
    EXPECT_LT(peakWith(true), 2.0f * held) << "held peak " << held;
}
} // namespace
