#include "dsp/RoomDelayLine.h"
#include "dsp/LinearDelayLine.h"

#include <gtest/gtest.h>

#include <vector>

// A room line a sample at a time is a linear delay line of the room's capacity, read before
// the write in an allpass and after it in a plain delay; a chunk read gives what those
// sample-by-sample reads give. Both hold across the wrap of the line and across a reset that
// forgets what was written before it.
namespace
{
constexpr int capacity = RoomDelayLine::capacityInSamples;

const juce::dsp::ProcessSpec stereo{48000.0, 512, 2};

float noiseSample(juce::Random& random)
{
    return random.nextFloat() * 2.0f - 1.0f;
}

struct SampleCase
{
    const char* name;
    std::vector<float> delays; // in turn, one every 97 samples
};

void PrintTo(const SampleCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoomDelayLineSampleTest : public ::testing::TestWithParam<SampleCase>
{
};

TEST_P(RoomDelayLineSampleTest, AllpassAndDelayAreThoseOfALinearDelayLine)
{
    const auto& delays = GetParam().delays;
    RoomDelayLine line;
    LinearDelayLine reference(capacity);
    line.prepare(stereo);
    reference.prepare(stereo);

    constexpr double gain = 0.3;
    juce::Random random(3);
    // Past the capacity and round again, with a reset that forgets some of it on the way.
    for (int n = 0; n < 2 * capacity + 5000; ++n)
    {
        if (n == capacity + 3000)
        {
            line.reset();
            reference.reset();
        }
        if (n % 97 == 0)
        {
            const float delay = delays[static_cast<size_t>(n / 97) % delays.size()];
            line.setDelay(delay);
            reference.setDelay(juce::jlimit(0.0f, static_cast<float>(capacity), delay));
            ASSERT_EQ(line.getDelay(), reference.getDelay());
        }

        for (int channel = 0; channel < 2; ++channel)
        {
            const float input = noiseSample(random);
            float expected = 0.0f;
            if (n % 2 == 0)
            {
                const float delayed = reference.popSample(channel);
                reference.pushSample(channel,
                                     static_cast<float>(input + gain * (delayed - gain * input)));
                expected = static_cast<float>(delayed - gain * input);
                ASSERT_EQ(line.allpass(channel, gain, input), expected) << n;
            }
            else
            {
                reference.pushSample(channel, input);
                expected = reference.popSample(channel);
                ASSERT_EQ(line.delay(channel, input), expected) << n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Delays, RoomDelayLineSampleTest,
    ::testing::Values(SampleCase{"Whole", {672.0f}}, SampleCase{"Fractional", {1007.4f}},
                      SampleCase{"BelowOneSample", {0.0f, 0.25f}},
                      SampleCase{"AtAndBeyondTheCapacity", {22050.0f, 22049.5f, 30000.0f}},
                      SampleCase{"Moving", {3.0f, 400.5f, 12.75f, 21000.0f, 1.0f, -4.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChunkCase
{
    const char* name;
    float delay;
    float swing;     // a modulated read moves the delay within delay +- swing
    int chunkLength; // at most the shortest delay
    int resetAfter;  // samples written before the line is reset
};

void PrintTo(const ChunkCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoomDelayLineChunkTest : public ::testing::TestWithParam<ChunkCase>
{
};

// Chunks of every length up to the case's, against the sample-by-sample allpass with no gain,
// which reads the line and writes the input unchanged.
TEST_P(RoomDelayLineChunkTest, ChunkReadsGiveTheSampleBySampleReads)
{
    const auto& c = GetParam();
    RoomDelayLine chunked, sampled;
    chunked.prepare(stereo);
    sampled.prepare(stereo);

    juce::Random random(11);
    std::vector<float> input, delays, delayed;
    int written = 0;
    bool wasReset = false;
    for (int chunk = 0; written < 2 * capacity + 3000; ++chunk)
    {
        if (!wasReset && written >= c.resetAfter)
        {
            chunked.reset();
            sampled.reset();
            wasReset = true;
        }

        const int length = 1 + chunk % c.chunkLength;
        input.resize(static_cast<size_t>(length));
        delays.resize(static_cast<size_t>(length));
        delayed.resize(static_cast<size_t>(length));
        for (int n = 0; n < length; ++n)
        {
            input[static_cast<size_t>(n)] = noiseSample(random);
            delays[static_cast<size_t>(n)] = c.delay + c.swing * (2.0f * random.nextFloat() - 1.0f);
        }

        if (c.swing > 0.0f)
            chunked.readModulated(0, delays.data(), delayed.data(), length);
        else
            chunked.read(0, c.delay, delayed.data(), length);
        chunked.write(0, input.data(), length);

        for (int n = 0; n < length; ++n)
        {
            const auto i = static_cast<size_t>(n);
            sampled.setDelay(c.swing > 0.0f ? delays[i] : c.delay);
            ASSERT_EQ(delayed[i], sampled.allpass(0, 0.0, input[i]))
                << "chunk " << chunk << " sample " << n << " of " << length;
        }
        written += length;
    }

    // Written in chunks, the line goes on sample by sample as if written so, down to the
    // oldest sample it holds, which a delay of zero reads.
    chunked.setDelay(0.0f);
    sampled.setDelay(0.0f);
    for (int n = 0; n < 10; ++n)
    {
        const float input = noiseSample(random);
        ASSERT_EQ(chunked.allpass(0, 0.0, input), sampled.allpass(0, 0.0, input)) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, RoomDelayLineChunkTest,
                         ::testing::Values(ChunkCase{"Whole", 252.0f, 0.0f, 252, 30000},
                                           ChunkCase{"Fractional", 115.5f, 0.0f, 115, 500},
                                           ChunkCase{"AtTheCapacity", 22050.0f, 0.0f, 256, 22051},
                                           ChunkCase{"ResetEarly", 700.0f, 0.0f, 256, 100},
                                           ChunkCase{"Modulated", 1008.0f, 9.6f, 256, 2000},
                                           ChunkCase{"ModulatedShort", 12.0f, 9.0f, 2, 40},
                                           ChunkCase{"ModulatedAtTheCapacity", 22045.0f, 4.5f, 200,
                                                     22040}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoomDelayLineTest, AChunkWriteOnOneChannelLeavesTheOtherAlone)
{
    RoomDelayLine line;
    line.prepare(stereo);
    const std::vector<float> ones(300, 1.0f);
    line.write(1, ones.data(), 300);

    std::vector<float> delayed(100);
    line.read(0, 200.0f, delayed.data(), 100);
    for (const float sample : delayed)
        EXPECT_EQ(sample, 0.0f);
    line.read(1, 200.0f, delayed.data(), 100);
    for (const float sample : delayed)
        EXPECT_EQ(sample, 1.0f);
}
} // namespace
