#include "GardnerRoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

GardnerRoom::GardnerRoom(std::vector<double> milliseconds)
    : lines(milliseconds.size()), lineMilliseconds(std::move(milliseconds))
{
    for (auto& delays : baseDelays)
        delays.assign(lineMilliseconds.size(), 0.0f);
    for (auto& chunks : delayedChunks)
        chunks.resize(lineMilliseconds.size());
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
    }

    const int chunkLength = hasChunkNetwork() ? longestChunk(channelsWithState) : 0;
    if (channelsWithState > 0 && chunkLength > 0)
    {
        // The lines are left as the sample-by-sample path leaves them: at the last channel's
        // delays, a modulated line at its last modulated one.
        setLineDelays(channelsWithState - 1);
        processInChunks(buffer, channelsWithState, chunkLength);
    }
    else
    {
        for (int channel = 0; channel < channelsWithState; ++channel)
        {
            setLineDelays(channel);
            processChannel(channel, buffer.getWritePointer(channel), numSamples);
        }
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
    auto& delays = baseDelays[static_cast<size_t>(channel)];
    for (size_t index = 0; index < lines.size(); ++index)
        delays[index] = baseDelay(index, msFactor, offset);
}

void GardnerRoom::setLineDelays(int channel)
{
    const auto& delays = baseDelays[static_cast<size_t>(channel)];
    for (size_t index = 0; index < lines.size(); ++index)
        lines[index].setDelay(delays[index]);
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

void GardnerRoom::modulate(int channel, int lineIndex, double lfoValue)
{
    const auto index = static_cast<size_t>(lineIndex);
    const double delay = baseDelays[static_cast<size_t>(channel)][index] +
                         24.0 * static_cast<double>(settings.modDepth) * lfoValue;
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

// ---- The network over a chunk of samples ----

int GardnerRoom::longestChunk(int numChannels) const
{
    // A modulated line may swing below its base by the whole depth; one sample more covers the
    // rounding of the swing. Every line is treated as modulated, which costs a few samples of
    // chunk at most.
    const double swing = 24.0 * std::abs(static_cast<double>(settings.modDepth)) + 1.0;
    double shortest = maximumChunkLength;
    for (int channel = 0; channel < numChannels; ++channel)
        for (const float delay : baseDelays[static_cast<size_t>(channel)])
        {
            const double reach = RoomDelayLine::limitDelay(delay) - swing;
            // Negated so that a NaN delay or depth also leaves the network sample by sample.
            if (!(reach >= 1.0))
                return 0;
            shortest = std::min(shortest, reach);
        }
    return static_cast<int>(shortest);
}

void GardnerRoom::processInChunks(juce::AudioBuffer<float>& buffer, int numChannels,
                                  int chunkLength)
{
    const int numSamples = buffer.getNumSamples();
    std::array<float*, maximumChannels> samples{};
    std::array<const float*, maximumChannels> loopEnds{};
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int length = std::min(chunkLength, numSamples - start);

        // Both LFOs run alike unless mono blocks moved only the first; while they do, the
        // second takes over the first's values for the chunk.
        const bool lfosInStep = numChannels == 2 && lfos[1].isInStepWith(lfos[0]);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            if (channel == 1 && lfosInStep)
                lfos[1] = lfos[0];
            else
                renderModulation(channel, length);
            samples[static_cast<size_t>(channel)] = buffer.getWritePointer(channel, start);
            loopEnds[static_cast<size_t>(channel)] = startNetworkChunk(channel, length);
        }

        feedBack(samples.data(), loopEnds.data(), numChannels, length);

        for (int channel = 0; channel < numChannels; ++channel)
            finishNetworkChunk(channel, chunkInput[static_cast<size_t>(channel)].data(),
                               samples[static_cast<size_t>(channel)], length);
    }
}

void GardnerRoom::renderModulation(int channel, int numSamples)
{
    lfos[static_cast<size_t>(channel)].renderBlock(chunkLfo.phases.data(), chunkLfo.values.data(),
                                                   chunkLfo.quarterPhases.data(),
                                                   chunkLfo.quarterValues.data(), numSamples);
}

void GardnerRoom::modulatedDelays(int lineIndex, int channel, Modulation modulation, float* delays,
                                  int numSamples) const
{
    const bool byValue = modulation == Modulation::byValue;
    const double* phases = byValue ? chunkLfo.phases.data() : chunkLfo.quarterPhases.data();
    const double* values = byValue ? chunkLfo.values.data() : chunkLfo.quarterValues.data();
    const double base = baseDelays[static_cast<size_t>(channel)][static_cast<size_t>(lineIndex)];
    const double depth = 24.0 * static_cast<double>(settings.modDepth);

    // The chunk's LFO values may differ from render()'s in the last places. A delay rounds to
    // the same float from either, unless it lies that close to the middle between two floats;
    // where it might, it is worked out again from render()'s value. The margin is a hundred
    // times wider than the difference can be: depth x blockSineError, and the roundings of
    // the sums, below 1e-15 of the delay each.
    static_assert(LFO::blockSineError <= 1.0e-15);
    const double margin = 1.0e-13 * (std::abs(base) + 2.0 * std::abs(depth));
    const auto nearRounding = [margin](double delay)
    { return static_cast<float>(delay - margin) != static_cast<float>(delay + margin); };

    int anyNearRounding = 0;
    for (int n = 0; n < numSamples; ++n)
    {
        const double delay = base + depth * values[n];
        delays[n] = RoomDelayLine::limitDelay(static_cast<float>(delay));
        anyNearRounding |= nearRounding(delay);
    }

    if (anyNearRounding == 0)
        return;
    const auto& lfo = lfos[static_cast<size_t>(channel)];
    for (int n = 0; n < numSamples; ++n)
        if (nearRounding(base + depth * values[n]))
            delays[n] = RoomDelayLine::limitDelay(
                static_cast<float>(base + depth * lfo.waveformAt(phases[n])));
}

const float* GardnerRoom::readLine(int lineIndex, int channel, int numSamples)
{
    const auto line = static_cast<size_t>(lineIndex);
    auto* chunk = delayedChunks[static_cast<size_t>(channel)][line].data();
    lines[line].read(channel, baseDelays[static_cast<size_t>(channel)][line], chunk, numSamples);
    return chunk;
}

const float* GardnerRoom::readModulatedLine(int lineIndex, int channel, Modulation modulation,
                                            int numSamples)
{
    const auto line = static_cast<size_t>(lineIndex);
    auto* chunk = delayedChunks[static_cast<size_t>(channel)][line].data();
    auto* delays = modulatedLineDelays.data();
    modulatedDelays(lineIndex, channel, modulation, delays, numSamples);
    lines[line].readModulated(channel, delays, chunk, numSamples);
    lines[line].setDelay(delays[numSamples - 1]);
    return chunk;
}

const float* GardnerRoom::delayed(int lineIndex, int channel) const
{
    return delayedChunks[static_cast<size_t>(channel)][static_cast<size_t>(lineIndex)].data();
}

void GardnerRoom::writeLine(int lineIndex, int channel, const float* samples, int numSamples)
{
    line(lineIndex).write(channel, samples, numSamples);
}

void GardnerRoom::feedBack(float* const* dry, const float* const* loopEnds, int numChannels,
                           int numSamples)
{
    // Each input sample hears the feedback path's answer to the loop end of the sample before;
    // the chunk's last answer goes to the next chunk's first sample. The channels' recursions
    // are independent, so a stereo room runs them side by side, in the time of one.
    const float gain = settings.feedbackGain;
    const int last = numSamples - 1;
    for (int channel = 0; channel < numChannels; ++channel)
        chunkInput[static_cast<size_t>(channel)][0] = channelFeedback[static_cast<size_t>(channel)];
    if (numChannels == 2)
        lowpass.processStereo(gain, loopEnds[0], loopEnds[1], chunkInput[0].data() + 1,
                              chunkInput[1].data() + 1, last);
    else
        lowpass.process(0, gain, loopEnds[0], chunkInput[0].data() + 1, last);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto index = static_cast<size_t>(channel);
        channelFeedback[index] = lowpass.processSample(channel, gain * loopEnds[index][last]);
        auto& input = chunkInput[index];
        for (int n = 0; n < numSamples; ++n)
            input[static_cast<size_t>(n)] = dry[index][n] + input[static_cast<size_t>(n)];
    }
}
