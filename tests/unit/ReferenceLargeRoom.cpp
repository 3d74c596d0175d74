#include "ReferenceLargeRoom.h"

#include <cmath>

namespace
{
constexpr std::array<double, 11> lineMilliseconds{8, 12, 4, 17, 62, 25, 31, 3, 76, 30, 24};
} // namespace

// Each line holds up to 22050 samples, which is also the upper limit setDelay clamps to.
ReferenceLargeRoom::ReferenceLargeRoom(double rate, int channels, const ReverbSettings& s)
    : sampleRate(rate), numChannels(channels), settings(s), lines(11, Line(22050)), baseDelays(11)
{
    // The size is remapped as the room does, e.g. 0.5 becomes 1.0 and 1.0 becomes 1.75.
    settings.size = static_cast<float>(s.size * 1.5 + 0.25);
    const juce::dsp::ProcessSpec spec{rate, 512, static_cast<juce::uint32>(channels)};
    for (auto& line : lines)
        line.prepare(spec);
    lowPass.prepare(spec);
    lowPass.setType(juce::dsp::FirstOrderTPTFilterType::lowpass);
}

// Clears the audio history, the LFO phases and the stored feedback. Damping state and the base
// delays are kept and are worked out again on the next process call.
void ReferenceLargeRoom::reset()
{
    for (auto& line : lines)
        line.reset();
    lowPass.reset();
    lfoPhase = {};
    feedback = {};
}

// The line is read before it is written. For example, with g 0.3, input 1 and nothing yet delayed,
// it returns -0.3 and writes 1 + 0.3 * -0.3 = 0.91.
float ReferenceLargeRoom::allpass(int line, int channel, double g, float input)
{
    auto& l = lines[static_cast<size_t>(line)];
    const float delayed = l.popSample(channel);
    l.pushSample(channel, static_cast<float>(input + g * (delayed - g * input)));
    return static_cast<float>(delayed - g * input);
}

// The write comes first, so unlike allpass the read can reach the sample just pushed.
float ReferenceLargeRoom::delay(int line, int channel, float input)
{
    auto& l = lines[static_cast<size_t>(line)];
    l.pushSample(channel, input);
    return l.popSample(channel);
}

void ReferenceLargeRoom::setDelay(int line, float delayInSamples)
{
    lines[static_cast<size_t>(line)].setDelay(juce::jlimit(0.0f, 22050.0f, delayInSamples));
}

// Offsets the block's base delay by up to 24 * modDepth samples. For example, base 100, depth 1
// and LFO -1 give 76. A negative result is skipped, so the line keeps its last delay.
void ReferenceLargeRoom::modulate(int line, double lfoValue)
{
    const double d = baseDelays[static_cast<size_t>(line)] +
                     24.0 * static_cast<double>(settings.modDepth) * lfoValue;
    if (d >= 0.0)
        setDelay(line, static_cast<float>(d));
}

float ReferenceLargeRoom::network(int channel, float input, double lfo, double quarterLfo)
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

    // Stored, not returned. process adds it to this channel's next input sample.
    const float loopEnd = settings.feedbackGain * s;
    feedback[static_cast<size_t>(channel)] =
        damping ? lowPass.processSample(channel, loopEnd) : loopEnd;
    return wet;
}

void ReferenceLargeRoom::process(juce::AudioBuffer<float>& buffer)
{
    // The low-pass damps only below half the rate, where its design is stable.
    const float cutoff = settings.cutoff;
    // g is the prewarped gain of a TPT filter. It is used here only to decide whether to damp.
    const auto g = static_cast<float>(
        std::tan(juce::MathConstants<double>::pi * static_cast<double>(cutoff) / sampleRate));
    const bool wasDamping = damping;
    // For example, a cutoff of 20000 Hz damps at 44.1 and 48 kHz, but not at 22.05 kHz, where it
    // lies above half the rate and the loop is fed back undamped.
    damping =
        static_cast<double>(cutoff) < 0.5 * sampleRate && (cutoff <= 0.0f || g / (1.0f + g) < 1.0f);
    // A filter that has been off is cleared as it comes back on, so it does not start from the
    // state it held when it stopped.
    if (damping && !wasDamping)
        lowPass.reset();
    if (damping)
        lowPass.setCutoffFrequency(std::max(0.0f, cutoff));

    // Whole samples per millisecond, truncated, e.g. 44100 gives 44 and 48000 gives 48.
    const auto msFactor = static_cast<float>(static_cast<int>(sampleRate) / 1000);
    const double increment = static_cast<double>(settings.modRate) / sampleRate;
    // Pi rounded to float and widened, so the LFO uses float-precision pi.
    constexpr double pi = 3.1415927410125732;
    const int channels = std::min({buffer.getNumChannels(), numChannels, 2});
    for (int channel = 0; channel < channels; ++channel)
    {
        const double offset = channel == 0 ? 0.0 : 23.0;
        for (size_t line = 0; line < 11; ++line)
        {
            baseDelays[line] = static_cast<float>(
                static_cast<double>(settings.size) * (lineMilliseconds[line] * msFactor) + offset);
            setDelay(static_cast<int>(line), baseDelays[line]);
        }

        auto& phase = lfoPhase[static_cast<size_t>(channel)];
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The phase is wrapped before use and advanced after, so it stays in [0, 1] for either
            // sign of rate.
            if (increment > 0.0 && phase >= 1.0)
                phase -= 1.0;
            else if (increment < 0.0 && phase <= 0.0)
                phase += 1.0;
            double quarter = phase + 0.25;
            if (quarter >= 1.0)
                quarter -= 1.0;
            // Equal to sin(2 pi phase): 0 at phase 0 and 1 at 0.25. The quarter copy leads by a
            // quarter cycle.
            const double value = std::sin(pi - 2.0 * phase * pi);
            const double quarterValue = std::sin(pi - 2.0 * quarter * pi);
            phase += increment;

            const float dry = samples[i];
            samples[i] =
                network(channel, dry + feedback[static_cast<size_t>(channel)], value, quarterValue);
        }
    }
    // Channels past the two that have state come out silent.
    for (int channel = channels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
}
