#include "ReferenceChain.h"

#include <cmath>

namespace
{
constexpr std::array<float, 20> divisionBeats{
    1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f, 1.0f / 12.0f, 1.0f / 8.0f, 3.0f / 16.0f, 1.0f / 6.0f,
    1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,  1.0f / 2.0f,  3.0f / 4.0f, 2.0f / 3.0f,  1.0f,
    3.0f / 2.0f,  4.0f / 3.0f,  2.0f,         3.0f,         4.0f,        8.0f};
const double largeRoomMilliseconds[] = {8, 12, 4, 17, 62, 25, 31, 3, 76, 30, 24};

float gain(float decibels)
{
    return juce::Decibels::decibelsToGain(decibels);
}

double gain(double decibels)
{
    return juce::Decibels::decibelsToGain(decibels);
}

float softClip(float x)
{
    const double d = juce::jlimit(-1.0f, 1.0f, x);
    return juce::jlimit(-1.0f, 1.0f, static_cast<float>(1.5 * d - 0.5 * d * d * d));
}

float tanhA(float x)
{
    return juce::dsp::FastMathApproximations::tanh(x);
}

float beats(float index)
{
    return divisionBeats[static_cast<size_t>(juce::jlimit(0, 19, static_cast<int>(index)))];
}

float channelMean(const juce::AudioBuffer<float>& buffer, int first, int i)
{
    float sum = 0.0f;
    int count = 0;
    for (int channel = first; channel < buffer.getNumChannels(); channel += 2, ++count)
        sum += buffer.getSample(channel, i);
    return softClip(count > 0 ? sum / static_cast<float>(count) : 0.0f);
}
} // namespace

ReferenceChain::Room::Room(double rate, int channels)
    : sampleRate(rate), numChannels(channels), lines(11, Line(22050)), baseDelays(11)
{
    const juce::dsp::ProcessSpec spec{rate, 512, static_cast<juce::uint32>(channels)};
    for (auto& line : lines)
        line.prepare(spec);
    lowPass.prepare(spec);
    lowPass.setType(juce::dsp::FirstOrderTPTFilterType::lowpass);
}

void ReferenceChain::Room::reset()
{
    for (auto& line : lines)
        line.reset();
    lowPass.reset();
    lfoPhase = {};
    feedback = {};
}

float ReferenceChain::Room::allpass(int line, int channel, double g, float input)
{
    auto& l = lines[static_cast<size_t>(line)];
    const float delayed = l.popSample(channel);
    l.pushSample(channel, static_cast<float>(input + g * (delayed - g * input)));
    return static_cast<float>(delayed - g * input);
}

float ReferenceChain::Room::delay(int line, int channel, float input)
{
    auto& l = lines[static_cast<size_t>(line)];
    l.pushSample(channel, input);
    return l.popSample(channel);
}

void ReferenceChain::Room::modulate(int line, double lfoValue)
{
    const double d =
        baseDelays[static_cast<size_t>(line)] + 24.0 * static_cast<double>(0.4f) * lfoValue;
    if (d >= 0.0)
        lines[static_cast<size_t>(line)].setDelay(
            juce::jlimit(0.0f, 22050.0f, static_cast<float>(d)));
}

float ReferenceChain::Room::network(int channel, float input, double lfo, double quarterLfo)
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

    const float loopEnd = s;
    feedback[static_cast<size_t>(channel)] =
        damping ? lowPass.processSample(channel, 0.6f * loopEnd) : 0.6f * loopEnd;
    return wet;
}

void ReferenceChain::Room::process(juce::AudioBuffer<float>& buffer)
{
    // The feedback low-pass only damps below half the rate, where its design is stable.
    const double g = std::tan(juce::MathConstants<double>::pi * 20000.0 / sampleRate);
    const bool wasDamping = damping;
    damping =
        20000.0 < 0.5 * sampleRate && static_cast<float>(g) / (1.0f + static_cast<float>(g)) < 1.0f;
    if (damping && !wasDamping)
        lowPass.reset();
    if (damping)
        lowPass.setCutoffFrequency(20000.0f);

    const auto msFactor = static_cast<float>(static_cast<int>(sampleRate) / 1000);
    const double increment = 2.25 / sampleRate;
    constexpr double pi = 3.1415927410125732;
    const int channels = std::min({buffer.getNumChannels(), numChannels, 2});
    for (int channel = 0; channel < channels; ++channel)
    {
        const double offset = channel == 0 ? 0.0 : 23.0;
        for (size_t line = 0; line < 11; ++line)
        {
            baseDelays[line] = static_cast<float>(
                static_cast<double>(1.75f) * (largeRoomMilliseconds[line] * msFactor) + offset);
            lines[line].setDelay(juce::jlimit(0.0f, 22050.0f, baseDelays[line]));
        }

        auto& lfo = lfoPhase[static_cast<size_t>(channel)];
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (lfo >= 1.0)
                lfo -= 1.0;
            double quarter = lfo + 0.25;
            if (quarter >= 1.0)
                quarter -= 1.0;
            const double value = std::sin(pi - 2.0 * lfo * pi);
            const double quarterValue = std::sin(pi - 2.0 * quarter * pi);
            lfo += increment;

            const float dry = samples[i];
            samples[i] =
                network(channel, dry + feedback[static_cast<size_t>(channel)], value, quarterValue);
        }
    }
    for (int channel = channels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
}

ReferenceChain::ReferenceChain(double rate, int channels)
    : sampleRate(rate), numChannels(channels), room(rate, channels), roomBuffer(channels, 8192),
      wet(channels, 8192)
{
    const auto sr = static_cast<float>(rate);
    const juce::dsp::ProcessSpec spec{rate, 512, static_cast<juce::uint32>(channels)};
    echo.prepare(spec);
    echo.setMaximumDelayInSamples(static_cast<int>(10.0f * sr));
    width.prepare(spec);
    width.setMaximumDelayInSamples(static_cast<int>(std::ceil(0.012f * sr)) + 2);
    width.setDelay(0.012f * sr);
    bend.prepare(spec);
    bend.setMaximumDelayInSamples(static_cast<int>(std::ceil(0.1f * sr)) + 2);
    lowPass.prepare({rate, 512, 2});
    lowPass.setType(juce::dsp::StateVariableTPTFilterType::lowpass);
    lowPass.setResonance(0.7f);
    slice.reset(static_cast<double>(sr), 0.001);
    resetEngine();
}

void ReferenceChain::resetEngine()
{
    bpm = 120.0f;
    phase = increment = triangle = 0.0;
    room.reset();
    echo.reset();
    width.reset();
    bend.reset();
    bend.setDelay(0.0f);
    lowPass.reset();
    sliceCounter = 0;
    sliceMuted = false;
    slice.setCurrentAndTargetValue(0.0f);
    restartOnPlay = false;
}

void ReferenceChain::process(juce::AudioBuffer<float>& buffer, const Parameters& parameters,
                             float tempo, bool playing)
{
    p = parameters;
    const int n = buffer.getNumSamples();
    const float inputGain = gain(p.input);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < n; ++i)
            buffer.setSample(channel, i, softClip(buffer.getSample(channel, i) * inputGain));

    wet.setSize(buffer.getNumChannels(), n, false, false, true);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        wet.copyFrom(channel, 0, buffer, channel, 0, n);
    processEngine(wet, tempo, playing);

    const float wetAmount = p.mix / 100.0f;
    const float outputGain = gain(p.output);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < n; ++i)
        {
            const float mixed = (1.0f - wetAmount) * buffer.getSample(channel, i) +
                                wetAmount * wet.getSample(channel, i);
            buffer.setSample(channel, i, softClip(outputGain * mixed));
        }
}

void ReferenceChain::processEngine(juce::AudioBuffer<float>& buffer, float tempo, bool playing)
{
    const int n = buffer.getNumSamples();
    if (n == 0)
        return;
    if (!playing)
    {
        phase = 0.0;
        sliceCounter = 0;
        sliceMuted = false;
        restartOnPlay = true;
        return;
    }
    if (restartOnPlay)
        resetEngine();

    roomBuffer.setSize(buffer.getNumChannels(), n, false, false, true);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        roomBuffer.copyFrom(channel, 0, buffer, channel, 0, n);
    room.process(roomBuffer);

    const auto sr = static_cast<float>(sampleRate);
    tempo = std::isfinite(tempo) ? std::max(tempo, 0.0f) : 120.0f;
    if (std::trunc(bpm * 100.0f) != std::trunc(tempo * 100.0f))
        bpm = tempo;
    increment =
        p.rotateSync > 0.5f
            ? 1.0 / (static_cast<double>((60.0f / tempo) * beats(p.rotateFixed)) *
                     static_cast<double>(sr))
            : 1.0 / ((static_cast<double>(p.rotateFree) / 1000.0) * static_cast<double>(sr));
    const float echoSeconds =
        p.echoSync > 0.5f ? (60.0f / bpm) * beats(p.echoFixed) : p.echoFree / 1000.0f;
    echo.setDelay(
        juce::jlimit(0.0f, static_cast<float>(echo.getMaximumDelayInSamples()), echoSeconds * sr));
    lowPass.setCutoffFrequency(juce::jlimit(0.0f, 0.49f * sr, p.filterFreq));

    const int channels = std::min(buffer.getNumChannels(), numChannels);
    for (int i = 0; i < n; ++i)
    {
        const float left = channelMean(buffer, 0, i);
        const float right = buffer.getNumChannels() < 2 ? left : channelMean(buffer, 1, i);
        float sum = 0.0f;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            sum += buffer.getSample(channel, i);
        const float mono = softClip(sum / static_cast<float>(buffer.getNumChannels()));

        phase += increment;
        if (phase >= 1.0)
            phase = std::isfinite(phase) ? phase - std::floor(phase) : 0.0;
        triangle = std::asin(std::sin((phase + 0.5) * 6.2831854820251465)) * 0.6366197466850281;

        gainAmount = mixAmount(p.gainMix);
        widthAmount = mixAmount(p.widthMix);
        sliceAmount = mixAmount(p.sliceMix);
        filterAmount = mixAmount(p.filterMix);
        const float c = juce::jlimit(0.0f, 1.0f, static_cast<float>(phase));
        bendSweep = std::sin((c * 2.0f - 0.5f) * 3.1415927f) * 0.5f + 0.5f;

        if (sliceCounter > static_cast<int>(p.sliceTime / 1000.0f * sr))
        {
            sliceCounter = 0;
            sliceMuted = !sliceMuted;
        }
        for (int channel = 0; channel < channels; ++channel)
            width.pushSample(channel, mono);
        for (int channel = 0; channel < channels; ++channel)
            buffer.setSample(channel, i,
                             channelSample(channel, left, right, roomBuffer.getSample(channel, i)));
        ++sliceCounter;
    }
}

float ReferenceChain::mixAmount(float mix) const
{
    const bool window = phase > 0.25 && phase < 0.75;
    const bool active = mix >= 0.0f ? window : !window;
    const float b = active ? static_cast<float>(1.0 - std::abs(triangle)) : 0.0f;
    return softClip(std::abs(mix) / 100.0f * b);
}

float ReferenceChain::channelSample(int channel, float left, float right, float roomSample)
{
    const bool odd = channel % 2 != 0;
    const auto sr = static_cast<float>(sampleRate);

    // Pan, then -12 dB.
    const double distance = std::abs(triangle);
    const double l = left, r = right;
    const double level = !odd ? (triangle < 0.0 ? distance * r + l : (1.0 - triangle) * l)
                              : (triangle < 0.0 ? (1.0 - distance) * r : triangle * l + r);
    const float panned = static_cast<float>(level) * gain(-12.0f);

    // Shape.
    const float depthDb = std::abs(p.shape) / 100.0f * -12.0f;
    const bool window = phase > 0.25 && phase < 0.75;
    float shaped;
    if (p.shape >= 0.0f ? window : !window)
        shaped = static_cast<float>(static_cast<double>(gain(depthDb) * panned) *
                                    gain((1.0 - distance) * depthDb));
    else
        shaped = static_cast<float>(static_cast<double>(panned) * gain(distance * depthDb));
    shaped = softClip(shaped);

    // Echo and room send.
    const float delayed = echo.popSample(channel);
    const float dryness = 1.0f - p.space / 100.0f;
    const float echoInput = delayed + shaped;
    echo.pushSample(channel, gain(-24.0f * dryness - 6.0f) * echoInput);
    const float roomSend = gain(-6.0f) * roomSample * gain(-18.0f * dryness);
    const float echoes = gain(-12.0f) * echoInput * gain(-24.0f * dryness) + shaped;
    const float echoed = softClip(roomSend + echoes);

    // Gain colour.
    float y = gainAmount == 0.0f
                  ? tanhA(echoed)
                  : tanhA(tanhA(gain(p.gainColor / 100.0f * 12.0f) * echoed) * gainAmount + echoed);

    // Width.
    float copy = width.popSample(channel);
    if (odd)
        copy = -copy;
    copy = copy * gain(-3.0f);
    if (p.widthPan > 0.0f ? !odd : odd)
        copy *= 1.0f - std::abs(p.widthPan) / 100.0f;
    y = y + copy * widthAmount;

    // Bend.
    bend.pushSample(channel, y);
    const float bent = bend.popSample(channel);
    bend.setDelay(bendSweep * (sr * 0.1f * (p.bendRange / 100.0f)));
    const float bendAmount = std::abs(p.bendMix) / 100.0f;
    y = (1.0f - bendAmount) * y + bendAmount * bent;

    // Slice.
    slice.setTargetValue(sliceMuted ? 0.0f : y);
    y = (1.0f - sliceAmount) * y + sliceAmount * slice.getNextValue();

    // Low-pass.
    const float filtered = lowPass.processSample(odd ? 1 : 0, y);
    return filtered * filterAmount + (1.0f - filterAmount) * y;
}
