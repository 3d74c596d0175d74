#include "GardnerRoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

GardnerRoom::GardnerRoom(std::vector<double> milliseconds)
    : lines(milliseconds.size()), lineMilliseconds(std::move(milliseconds)),
      baseDelays(lineMilliseconds.size(), 0.0f)
{
}

void GardnerRoom::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = static_cast<int>(spec.sampleRate);
    for (auto& delayLine : lines)
        delayLine.prepare(spec);
    lowpass.prepare(spec);

    lfoSettings = {LFO::sine, 0.25};
    lfos.resize(spec.numChannels);
    for (auto& lfo : lfos)
    {
        lfo.setSettings(lfoSettings);
        lfo.prepare(spec.sampleRate);
    }

    reset();
}

void GardnerRoom::reset()
{
    for (auto& delayLine : lines)
        delayLine.reset();
    lowpass.reset();
    channelFeedback.fill(0.0f);
    for (auto& lfo : lfos)
        lfo.reset();
}

void GardnerRoom::setSettings(const ReverbSettings& newSettings)
{
    // Without this early return, handing back the stored record would scale the size again.
    if (newSettings == settings)
        return;

    settings = newSettings;
    settings.size = static_cast<float>(newSettings.size * 1.5 + 0.25);
}

float GardnerRoom::getLineDelay(int lineIndex) const
{
    return lines[static_cast<size_t>(lineIndex)].getDelay();
}

void GardnerRoom::process(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // Whole samples per millisecond: 44 at 44100 Hz, not 44.1.
    const auto msFactor = static_cast<float>(sampleRate / 1000);
    lowpass.setCutoffFrequency(settings.cutoff);

    const int numSamples = buffer.getNumSamples();
    const int channelsWithState =
        std::min({buffer.getNumChannels(), static_cast<int>(lfos.size()), maximumChannels});

    for (int channel = 0; channel < channelsWithState; ++channel)
    {
        followModulationRate(channel);
        setBaseDelays(channel, msFactor);
        processChannel(channel, buffer.getWritePointer(channel), numSamples);
    }

    for (int channel = channelsWithState; channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, numSamples);
}

void GardnerRoom::followModulationRate(int channel)
{
    auto& lfo = lfos[static_cast<size_t>(channel)];
    lfoSettings = lfo.getSettings();
    lfoSettings.frequency = static_cast<double>(settings.modRate);
    lfo.setSettings(lfoSettings);
}

void GardnerRoom::setBaseDelays(int channel, float msFactor)
{
    const double offset = channelOffset[static_cast<size_t>(channel)];
    for (size_t index = 0; index < lines.size(); ++index)
    {
        baseDelays[index] = baseDelay(index, msFactor, offset);
        lines[index].setDelay(baseDelays[index]);
    }
}

float GardnerRoom::baseDelay(size_t lineIndex, float msFactor, double offset) const noexcept
{
    return static_cast<float>(
        static_cast<double>(settings.size) * (lineMilliseconds[lineIndex] * msFactor) + offset);
}

double GardnerRoom::getDecaySeconds(double fall) const noexcept
{
    const double gain = settings.feedbackGain;
    if (!(gain < 1.0))
        return std::numeric_limits<double>::infinity();

    // The longest trip passes every line, on the later channel, at the top of its modulation.
    const auto msFactor = static_cast<float>(sampleRate / 1000);
    const double lastOffset = channelOffset.back();
    const double modulation = 24.0 * std::abs(static_cast<double>(settings.modDepth));
    double loopSamples = 0.0;
    for (size_t index = 0; index < lines.size(); ++index)
        loopSamples += std::min(static_cast<double>(RoomDelayLine::capacityInSamples),
                                baseDelay(index, msFactor, lastOffset) + modulation);
    const double loopSeconds = loopSamples / sampleRate;
    if (gain <= 0.0)
        return loopSeconds;

    // The allpasses keep the signal's energy and the delays its level, so each trip weakens
    // it by the feedback gain, from what the feedback may have built up: 1 / (1 - gain) times
    // the input. The last trip itself takes one more loop to leave the network.
    const double buildUp = 1.0 / (1.0 - gain);
    const double trips = std::ceil(std::log(buildUp * fall) / -std::log(gain));
    return (std::max(0.0, trips) + 1.0) * loopSeconds;
}

void GardnerRoom::modulate(int lineIndex, double lfoValue)
{
    const auto index = static_cast<size_t>(lineIndex);
    const double delay =
        baseDelays[index] + 24.0 * static_cast<double>(settings.modDepth) * lfoValue;
    if (delay >= 0.0)
        lines[index].setDelay(static_cast<float>(delay));
}

void GardnerRoom::processChannel(int channel, float* samples, int numSamples)
{
    const auto index = static_cast<size_t>(channel);
    auto& lfo = lfos[index];
    auto& feedback = channelFeedback[index];

    for (int n = 0; n < numSamples; ++n)
    {
        lfoOutput = lfo.render();
        // Each sample is overwritten only after its own pass through the network, so what is
        // read here is still the block's input as it arrived; no copy of the block is needed.
        const float dry = samples[n];
        const auto output = processNetwork(channel, dry + feedback, dry, lfoOutput);
        feedback = lowpass.processSample(channel, settings.feedbackGain * output.loopEnd);
        samples[n] = output.wet;
    }
}
