#include "RoomTestSignals.h"
#include "dsp/GardnerLargeRoom.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

// The large room sounds sample for sample as its network written out plainly, a sample at a
// time on JUCE's delay lines and low-pass, whatever the settings, the rate, the channels and
// the blocks: the room runs its network over chunks of samples where its lines allow and
// sample by sample where they do not, and neither may change a bit of the output.
namespace
{
using namespace roomtest;

using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

constexpr std::array<double, 11> lineMilliseconds{8, 12, 4, 17, 62, 25, 31, 3, 76, 30, 24};

struct PlainLargeRoom
{
    PlainLargeRoom(double rate, int channels, const ReverbSettings& s)
        : sampleRate(rate), numChannels(channels), settings(s), lines(11, Line(22050)),
          baseDelays(11)
    {
        settings.size = static_cast<float>(s.size * 1.5 + 0.25);
        const juce::dsp::ProcessSpec spec{rate, 512, static_cast<juce::uint32>(channels)};
        for (auto& line : lines)
            line.prepare(spec);
        lowPass.prepare(spec);
        lowPass.setType(juce::dsp::FirstOrderTPTFilterType::lowpass);
    }

    void reset()
    {
        for (auto& line : lines)
            line.reset();
        lowPass.reset();
        lfoPhase = {};
        feedback = {};
    }

    float allpass(int line, int channel, double g, float input)
    {
        auto& l = lines[static_cast<size_t>(line)];
        const float delayed = l.popSample(channel);
        l.pushSample(channel, static_cast<float>(input + g * (delayed - g * input)));
        return static_cast<float>(delayed - g * input);
    }

    float delay(int line, int channel, float input)
    {
        auto& l = lines[static_cast<size_t>(line)];
        l.pushSample(channel, input);
        return l.popSample(channel);
    }

    void setDelay(int line, float delayInSamples)
    {
        lines[static_cast<size_t>(line)].setDelay(juce::jlimit(0.0f, 22050.0f, delayInSamples));
    }

    void modulate(int line, double lfoValue)
    {
        const double d = baseDelays[static_cast<size_t>(line)] +
                         24.0 * static_cast<double>(settings.modDepth) * lfoValue;
        if (d >= 0.0)
            setDelay(line, static_cast<float>(d));
    }

    float network(int channel, float input, double lfo, double quarterLfo)
    {
        float s = allpass(0, channel, 0.3, input);
        modulate(1, lfo);
        s = allpass(1, channel, 0.3, s);
        s = delay(2, channel, s);
        float wet = static_cast<float>(0.68 * s);
        s = delay(3, channel, s);

        auto& outer5 = lines[5];
        float delayed = outer5.popSample(channel);
        float feed = static_cast<float>(0.5 * (delayed - 0.5 * s));
        modulate(4, quarterLfo);
        outer5.pushSample(channel, allpass(4, channel, 0.25, feed));
        s = static_cast<float>(delayed - 0.5 * s);

        s = delay(6, channel, s);
        wet = static_cast<float>(wet + 0.28 * s);
        s = delay(7, channel, s);

        auto& outer10 = lines[10];
        delayed = outer10.popSample(channel);
        feed = static_cast<float>(0.5 * (delayed - 0.5 * s));
        outer10.pushSample(channel, allpass(9, channel, 0.25, allpass(8, channel, 0.25, feed)));
        s = static_cast<float>(delayed - 0.5 * s);
        wet = static_cast<float>(wet + 0.28 * s);

        const float loopEnd = settings.feedbackGain * s;
        feedback[static_cast<size_t>(channel)] =
            damping ? lowPass.processSample(channel, loopEnd) : loopEnd;
        return wet;
    }

    void process(juce::AudioBuffer<float>& buffer)
    {
        // The low-pass damps only below half the rate, where its design is stable.
        const float cutoff = settings.cutoff;
        const auto g = static_cast<float>(
            std::tan(juce::MathConstants<double>::pi * static_cast<double>(cutoff) / sampleRate));
        const bool wasDamping = damping;
        damping = static_cast<double>(cutoff) < 0.5 * sampleRate &&
                  (cutoff <= 0.0f || g / (1.0f + g) < 1.0f);
        if (damping && !wasDamping)
            lowPass.reset();
        if (damping)
            lowPass.setCutoffFrequency(std::max(0.0f, cutoff));

        const auto msFactor = static_cast<float>(static_cast<int>(sampleRate) / 1000);
        const double increment = static_cast<double>(settings.modRate) / sampleRate;
        constexpr double pi = 3.1415927410125732;
        const int channels = std::min({buffer.getNumChannels(), numChannels, 2});
        for (int channel = 0; channel < channels; ++channel)
        {
            const double offset = channel == 0 ? 0.0 : 23.0;
            for (size_t line = 0; line < 11; ++line)
            {
                baseDelays[line] = static_cast<float>(static_cast<double>(settings.size) *
                                                          (lineMilliseconds[line] * msFactor) +
                                                      offset);
                setDelay(static_cast<int>(line), baseDelays[line]);
            }

            auto& phase = lfoPhase[static_cast<size_t>(channel)];
            auto* samples = buffer.getWritePointer(channel);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                if (increment > 0.0 && phase >= 1.0)
                    phase -= 1.0;
                else if (increment < 0.0 && phase <= 0.0)
                    phase += 1.0;
                double quarter = phase + 0.25;
                if (quarter >= 1.0)
                    quarter -= 1.0;
                const double value = std::sin(pi - 2.0 * phase * pi);
                const double quarterValue = std::sin(pi - 2.0 * quarter * pi);
                phase += increment;

                const float dry = samples[i];
                samples[i] = network(channel, dry + feedback[static_cast<size_t>(channel)], value,
                                     quarterValue);
            }
        }
        for (int channel = channels; channel < buffer.getNumChannels(); ++channel)
            buffer.clear(channel, 0, buffer.getNumSamples());
    }

    double sampleRate;
    int numChannels;
    ReverbSettings settings;
    std::vector<Line> lines;
    std::vector<float> baseDelays;
    juce::dsp::FirstOrderTPTFilter<float> lowPass;
    bool damping = true;
    std::array<double, 2> lfoPhase{};
    std::array<float, 2> feedback{};
};

ReverbSettings withSettings(float cutoff, float feedbackGain, float modDepth, float modRate,
                            float size)
{
    return {cutoff, feedbackGain, 0.3f, modDepth, modRate, size};
}

struct Case
{
    const char* name;
    double sampleRate;
    int preparedChannels;
    ReverbSettings settings;
    std::vector<int> blockSizes;       // in turn
    std::vector<int> channelsPerBlock; // in turn
    double seconds;
    int resetAtBlock = -1;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class GardnerLargeRoomReferenceTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(GardnerLargeRoomReferenceTest, SoundsAsThePlainNetworkSampleForSample)
{
    const auto& c = GetParam();
    GardnerLargeRoom room;
    prepare(room, c.sampleRate, c.preparedChannels);
    room.setSettings(c.settings);
    PlainLargeRoom reference(c.sampleRate, c.preparedChannels, c.settings);

    const int total = static_cast<int>(c.sampleRate * c.seconds);
    int done = 0;
    for (size_t block = 0; done < total; ++block)
    {
        if (static_cast<int>(block) == c.resetAtBlock)
        {
            room.reset();
            reference.reset();
        }
        const int length = std::min(c.blockSizes[block % c.blockSizes.size()], total - done);
        const int channels = c.channelsPerBlock[block % c.channelsPerBlock.size()];
        auto buffer = noise(channels, length, static_cast<juce::int64>(block) + 1);
        auto expected = buffer;
        process(room, buffer);
        reference.process(expected);

        for (int channel = 0; channel < channels; ++channel)
            for (int n = 0; n < length; ++n)
                ASSERT_EQ(buffer.getSample(channel, n), expected.getSample(channel, n))
                    << "block " << block << ", channel " << channel << ", sample " << n;
        done += length;
    }
}

const ReverbSettings engine = engineSettings();

INSTANTIATE_TEST_SUITE_P(
    SettingsRatesAndBlocks, GardnerLargeRoomReferenceTest,
    ::testing::Values(
        Case{"EngineAt48k", 48000.0, 2, engine, {512}, {2}, 6.0},
        Case{"OddBlocksAt44k", 44100.0, 2, engine, {1, 37, 4096, 300}, {2}, 3.0},
        Case{"Mono", 48000.0, 1, engine, {512}, {1}, 2.0},
        // Mono blocks move only the first channel's LFO; the channels' LFOs then differ.
        Case{"MonoBlocksInAStereoRoom", 48000.0, 2, engine, {512, 100, 33}, {2, 1, 2, 2, 1}, 3.0},
        Case{"ResetMidway", 48000.0, 2, engine, {512}, {2}, 2.0, 60},
        Case{"At8k", 8000.0, 2, engine, {512, 7}, {2}, 3.0},
        // Lines of a fraction of a sample, and a low-pass that damps hard.
        Case{"DampedAt22050",
             22050.0,
             2,
             withSettings(3000.0f, 0.9f, 0.4f, 2.25f, 1.0f),
             {256},
             {2},
             3.0},
        Case{"FastDeepModulationAt96k",
             96000.0,
             2,
             withSettings(20000.0f, 0.6f, 1.0f, 7.0f, 1.0f),
             {1024},
             {2},
             2.0},
        Case{"NegativeDepth",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, -0.7f, 0.5f, 1.0f),
             {480},
             {2},
             2.0},
        // The longest line asks for more than the lines hold.
        Case{"At192k", 192000.0, 2, engine, {4096, 512}, {2}, 1.0},
        // Lines of a few dozen samples make short chunks.
        Case{"SmallRoom",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, 0.4f, 2.25f, 0.1f),
             {64, 3},
             {2},
             1.0},
        // Lines shorter than a sample, and modulation beyond the lines, keep the network
        // sample by sample.
        Case{"TinyRoom",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, 0.4f, 2.25f, -0.16f),
             {64},
             {2},
             1.0},
        // A modulated line swings below the shortest unmodulated one.
        Case{"ModulationDeeperThanTheShortestLine",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, 35.0f, 3.0f, 1.0f),
             {512},
             {2},
             1.0},
        Case{"ModulationBeyondTheLines",
             48000.0,
             2,
             withSettings(20000.0f, 0.6f, 30.0f, 3.0f, 1.0f),
             {512},
             {2},
             1.0}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
