#include "EffectEngine.h"

#include <cmath>

namespace
{
constexpr float defaultTempo = 120.0f;
constexpr double twoPi = 6.2831854820251465;     // 2 pi rounded to single precision
constexpr double twoOverPi = 0.6366197466850281; // 2 / pi rounded to single precision
constexpr float lowPassQ = 0.7f;
// The low-pass design is only valid below half the sample rate; above this fraction of the
// rate the cut-off is held, which keeps the filter stable at every host rate.
constexpr float maximumCutoffFraction = 0.49f;

// A tempo that is not a finite number means the host gave none; a negative one means standing.
float sanitiseTempo(float tempo) noexcept
{
    if (!std::isfinite(tempo))
        return defaultTempo;
    return std::max(tempo, 0.0f);
}

bool isTransportPlaying(juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return true;
    if (const auto position = playHead->getPosition())
        return position->getIsPlaying();
    return true;
}

int maximumDelayInSamples(float seconds, float sampleRate) noexcept
{
    return static_cast<int>(seconds * sampleRate);
}
} // namespace

EffectEngine::EffectEngine() = default;

void EffectEngine::prepare(const juce::dsp::ProcessSpec& spec)
{
    if (!(spec.sampleRate > 0.0) || !std::isfinite(spec.sampleRate) || spec.numChannels == 0)
        return;

    sampleRate = static_cast<float>(spec.sampleRate);
    preparedChannels = static_cast<int>(spec.numChannels);
    reverbBuffer.setSize(preparedChannels, static_cast<int>(spec.maximumBlockSize), false, false,
                         true);

    room.prepare(spec);
    roomSettings = {20000.0f, 0.6f, 0.3f, 0.4f, 2.25f, 1.0f};
    room.setSettings(roomSettings);

    echoDelay.prepare(spec);
    echoDelay.setMaximumDelayInSamples(maximumDelayInSamples(10.0f, sampleRate));

    // Designing before the reset sizes each filter's state for its second-order design here,
    // rather than on the first processed sample.
    updateFilterCoefficients();
    for (auto& filter : lowPassFilters)
        filter.reset();

    widthDelay.prepare(spec);
    widthDelay.setMaximumDelayInSamples(maximumDelayInSamples(10.0f, sampleRate));
    widthDelay.setDelay(widthDelaySeconds * sampleRate);

    bendDelay.prepare(spec);
    bendDelay.setMaximumDelayInSamples(maximumDelayInSamples(10.0f, sampleRate));

    sliceSmoother.reset(static_cast<double>(sampleRate), 0.001);
    sliceSmoother.setTargetValue(0.0f);

    resetParametersToDefaults();
    resetRunningState();
}

void EffectEngine::resetParametersToDefaults() noexcept
{
    rotateFixed = 18.0f;
    rotateFree = 1200.0f;
    rotateSync = 1.0f;
    shape = 60.0f;
    space = 70.0f;
    echoFixed = 10.0f;
    echoFree = 200.0f;
    echoSync = 1.0f;
    gainColor = 100.0f;
    gainMix = 0.0f;
    filterFreq = 800.0f;
    filterMix = 0.0f;
    widthPan = 0.0f;
    widthMix = 0.0f;
    bendRange = 50.0f;
    bendMix = 0.0f;
    sliceTime = 50.0f;
    sliceMix = 0.0f;
    input = 0.0f;
    mix = 100.0f;
    output = 0.0f;
}

void EffectEngine::resetRunningState() noexcept
{
    rotationPhase = 0.0;
    rotationIncrement = 0.0;
    rotationTriangle = 0.0;
    room.reset();
    echoDelay.reset();
    for (auto& filter : lowPassFilters)
        filter.reset();
    widthDelay.reset();
    bendDelay.reset();
    sliceCounter = 0;
    sliceMuted = false;
}

void EffectEngine::process(juce::AudioBuffer<float>& buffer, float tempo,
                           juce::AudioPlayHead* playHead)
{
    copyIntoReverbBuffer(buffer);
    room.process(reverbBuffer, reverbMidi);

    const int numSamples = buffer.getNumSamples();
    if (numSamples == 0)
        return;

    if (!isTransportPlaying(playHead))
    {
        holdWhileStopped();
        return;
    }

    tempo = sanitiseTempo(tempo);
    trackTempo(tempo);
    rotationIncrement = computeRotationIncrement(tempo);

    // Channels beyond those prepared have no delay-line state; they pass unchanged.
    const int numChannels = std::min(buffer.getNumChannels(), preparedChannels);

    for (int i = 0; i < numSamples; ++i)
    {
        const float left = averageEvenChannels(buffer, i);
        const float right = averageOddChannels(buffer, i);
        float sum = 0.0f;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            sum += buffer.getSample(channel, i);
        const float mono = softClip(sum / static_cast<float>(buffer.getNumChannels()));

        advanceRotation();
        updateFilterCoefficients();
        advanceSliceClock();
        for (int channel = 0; channel < numChannels; ++channel)
            widthDelay.pushSample(channel, mono);

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample(
                channel, i,
                processChannelSample(channel, buffer.getSample(channel, i), left, right, mono));

        ++sliceCounter;
    }
}

void EffectEngine::copyIntoReverbBuffer(const juce::AudioBuffer<float>& buffer)
{
    // Keeps the prepared allocation whenever the block fits, so the audio thread never
    // allocates for a host that respects its maximum block size.
    reverbBuffer.setSize(buffer.getNumChannels(), buffer.getNumSamples(), false, false, true);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        reverbBuffer.copyFrom(channel, 0, buffer, channel, 0, buffer.getNumSamples());
}

void EffectEngine::holdWhileStopped() noexcept
{
    rotationPhase = 0.0;
    sliceCounter = 0;
    sliceMuted = false;
}

void EffectEngine::trackTempo(float tempo) noexcept
{
    // The stored tempo follows the host at a resolution of a hundredth of a beat per minute.
    if (std::trunc(bpm * 100.0f) != std::trunc(tempo * 100.0f))
        bpm = tempo;
}

double EffectEngine::computeRotationIncrement(float tempo) const noexcept
{
    if (rotateSync > 0.5f)
    {
        const auto division = static_cast<size_t>(static_cast<int>(rotateFixed));
        const float periodSeconds = (60.0f / tempo) * syncDivisionBeats[division];
        return 1.0 / (static_cast<double>(periodSeconds) * static_cast<double>(sampleRate));
    }
    return 1.0 / ((static_cast<double>(rotateFree) / 1000.0) * static_cast<double>(sampleRate));
}

void EffectEngine::advanceRotation() noexcept
{
    rotationPhase += rotationIncrement;
    // One subtraction covers every ordinary increment; the floor keeps an absurd one bounded.
    if (rotationPhase >= 1.0)
        rotationPhase =
            std::isfinite(rotationPhase) ? rotationPhase - std::floor(rotationPhase) : 0.0;
    rotationTriangle = std::asin(std::sin((rotationPhase + 0.5) * twoPi)) * twoOverPi;
}

void EffectEngine::setRotationPhaseForTesting(double phase) noexcept
{
    rotationPhase = phase;
    rotationTriangle = std::asin(std::sin((rotationPhase + 0.5) * twoPi)) * twoOverPi;
}

void EffectEngine::advanceSliceClock() noexcept
{
    const auto sliceLength = static_cast<int>(sliceTime / 1000.0f * sampleRate);
    if (sliceCounter > sliceLength)
    {
        sliceCounter = 0;
        sliceMuted = !sliceMuted;
    }
}

void EffectEngine::updateFilterCoefficients()
{
    const float frequency = filterFreq;
    if (frequency == designedFilterFreq && sampleRate == designedSampleRate)
        return;

    const float cutoff = std::min(frequency, maximumCutoffFraction * sampleRate);
    const auto coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass(
        static_cast<double>(sampleRate), cutoff, lowPassQ);
    for (auto& filter : lowPassFilters)
        *filter.coefficients = coefficients;

    designedFilterFreq = frequency;
    designedSampleRate = sampleRate;
}

float EffectEngine::processChannelSample(int /*channel*/, float sample, float /*left*/,
                                         float /*right*/, float /*mono*/)
{
    return sample;
}

float EffectEngine::softClip(float x) noexcept
{
    const float clamped = juce::jlimit(-1.0f, 1.0f, x);
    const double d = clamped;
    const auto y = static_cast<float>(1.5 * d - 0.5 * d * d * d);
    return juce::jlimit(-1.0f, 1.0f, y);
}

float EffectEngine::averageEvenChannels(const juce::AudioBuffer<float>& buffer, int index) noexcept
{
    float sum = 0.0f;
    int count = 0;
    for (int channel = 0; channel < buffer.getNumChannels(); channel += 2, ++count)
        sum += buffer.getSample(channel, index);
    return softClip(count > 0 ? sum / static_cast<float>(count) : 0.0f);
}

float EffectEngine::averageOddChannels(const juce::AudioBuffer<float>& buffer, int index) noexcept
{
    // A single channel is both sides of the image.
    if (buffer.getNumChannels() < 2)
        return averageEvenChannels(buffer, index);

    float sum = 0.0f;
    int count = 0;
    for (int channel = 1; channel < buffer.getNumChannels(); channel += 2, ++count)
        sum += buffer.getSample(channel, index);
    return softClip(sum / static_cast<float>(count));
}

float EffectEngine::mixAmount(float mixValue) const noexcept
{
    const bool window = rotationPhase > 0.25 && rotationPhase < 0.75;
    const bool active = mixValue >= 0.0f ? window : !window;
    const float b = active ? static_cast<float>(1.0 - std::abs(rotationTriangle)) : 0.0f;
    return softClip(std::abs(mixValue) / 100.0f * b);
}
