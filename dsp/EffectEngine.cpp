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

// A line that is only ever asked for a short delay holds just that much, with room for the
// rounding of the delay time, instead of the echo line's ten seconds.
int shortDelayCapacity(float longestDelaySeconds, float sampleRate) noexcept
{
    constexpr int roundingMargin = 2;
    return static_cast<int>(std::ceil(longestDelaySeconds * sampleRate)) + roundingMargin;
}

const float panLevel = juce::Decibels::decibelsToGain(-12.0f);
const float echoLevel = panLevel;
const float roomSendLevel = juce::Decibels::decibelsToGain(-6.0f);
const float widthCopyLevel = juce::Decibels::decibelsToGain(-3.0f);
constexpr float singlePrecisionPi = 3.1415927f;
constexpr float echoLineSeconds = 10.0f;
// The echo feeds back at -6 dB with full space, down to -30 dB with none.
constexpr float fullSpaceEchoFeedbackDb = -6.0f;
constexpr float echoFeedbackRangeDb = 24.0f;
constexpr float fullGainColourDriveDb = 12.0f;

bool isRightChannel(int channel) noexcept
{
    return channel % 2 != 0;
}

float saturate(float x) noexcept
{
    return juce::dsp::FastMathApproximations::tanh(x);
}

size_t divisionIndex(float value) noexcept
{
    const auto lastIndex = static_cast<int>(EffectEngine::syncDivisionBeats.size()) - 1;
    return static_cast<size_t>(juce::jlimit(0, lastIndex, static_cast<int>(value)));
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
    echoDelay.setMaximumDelayInSamples(maximumDelayInSamples(echoLineSeconds, sampleRate));

    lowPass.prepare({spec.sampleRate, spec.maximumBlockSize, 2});
    lowPass.setType(juce::dsp::StateVariableTPTFilterType::lowpass);
    lowPass.setResonance(lowPassQ);
    designedFilterFreq = -1.0f;
    updateFilterCoefficients();

    widthDelay.prepare(spec);
    widthDelay.setMaximumDelayInSamples(shortDelayCapacity(widthDelaySeconds, sampleRate));
    widthDelay.setDelay(widthDelaySeconds * sampleRate);

    bendDelay.prepare(spec);
    bendDelay.setMaximumDelayInSamples(shortDelayCapacity(bendDepthSeconds, sampleRate));

    sliceSmoother.reset(static_cast<double>(sampleRate), 0.001);
    sliceSmoother.setTargetValue(0.0f);

    resetParametersToDefaults();
    reset();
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

void EffectEngine::reset()
{
    // The stored tempo is state too: a fresh engine starts from the default.
    bpm = defaultTempo;
    rotationPhase = 0.0;
    rotationIncrement = 0.0;
    rotationTriangle = 0.0;
    room.reset();
    echoDelay.reset();
    lowPass.reset();
    widthDelay.reset();
    bendDelay.reset();
    bendDelay.setDelay(0.0f);
    controls = {};
    sliceCounter = 0;
    sliceMuted = false;
    sliceSmoother.setCurrentAndTargetValue(0.0f);
    restartOnPlay = false;
}

void EffectEngine::process(juce::AudioBuffer<float>& buffer, float tempo,
                           juce::AudioPlayHead* playHead)
{
    // Channels beyond those prepared have no delay-line state; they pass unchanged.
    const int numChannels = std::min(buffer.getNumChannels(), preparedChannels);
    const int numSamples = buffer.getNumSamples();
    if (numSamples == 0 || numChannels == 0)
        return;

    if (!isTransportPlaying(playHead))
    {
        holdWhileStopped();
        return;
    }
    if (restartOnPlay)
        reset();

    // The room hears the block as it arrives, in parallel with the chain. While stopped its
    // output is not heard, so it does not run then.
    copyIntoReverbBuffer(buffer);
    room.process(reverbBuffer, reverbMidi);

    tempo = sanitiseTempo(tempo);
    trackTempo(tempo);
    rotationIncrement = computeRotationIncrement(tempo);
    echoDelay.setDelay(echoDelayInSamples());

    for (int i = 0; i < numSamples; ++i)
    {
        const float left = averageEvenChannels(buffer, i);
        const float right = averageOddChannels(buffer, i);
        float sum = 0.0f;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            sum += buffer.getSample(channel, i);
        const float mono = softClip(sum / static_cast<float>(buffer.getNumChannels()));

        advanceRotation();
        updateSampleControls();
        updateFilterCoefficients();
        advanceSliceClock();
        for (int channel = 0; channel < numChannels; ++channel)
            widthDelay.pushSample(channel, mono);

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample(channel, i, processChannelSample(channel, i, left, right));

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
    restartOnPlay = true;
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
        const float periodSeconds = (60.0f / tempo) * syncDivisionBeats[divisionIndex(rotateFixed)];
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

    lowPass.setCutoffFrequency(juce::jlimit(0.0f, maximumCutoffFraction * sampleRate, frequency));

    designedFilterFreq = frequency;
    designedSampleRate = sampleRate;
}

void EffectEngine::updateSampleControls() noexcept
{
    controls.gainAmount = mixAmount(gainMix);
    controls.widthAmount = mixAmount(widthMix);
    controls.sliceAmount = mixAmount(sliceMix);
    controls.filterAmount = mixAmount(filterMix);

    const float phase = juce::jlimit(0.0f, 1.0f, static_cast<float>(rotationPhase));
    controls.bendSweep = std::sin((phase * 2.0f - 0.5f) * singlePrecisionPi) * 0.5f + 0.5f;
}

float EffectEngine::processChannelSample(int channel, int index, float left, float right)
{
    const float panned = panChannel(channel, left, right);
    const float shaped = softClip(applyShape(panned, shape));
    const float roomSample = roomMutedForTesting ? 0.0f : reverbBuffer.getSample(channel, index);
    const float echoed = processEcho(channel, shaped, roomSample);

    const float coloured = addWidth(channel, applyGainColour(echoed));
    const float bent = applyBend(channel, coloured);
    return applyLowPass(channel, applySlice(bent));
}

float EffectEngine::panChannel(int channel, float left, float right) const noexcept
{
    const double triangle = rotationTriangle;
    const double distance = std::abs(triangle);
    const double l = left;
    const double r = right;

    double level;
    if (!isRightChannel(channel))
        level = triangle < 0.0 ? distance * r + l : (1.0 - triangle) * l;
    else
        level = triangle < 0.0 ? (1.0 - distance) * r : triangle * l + r;

    return static_cast<float>(level) * panLevel;
}

float EffectEngine::applyShape(float panned, float shapeAmount) noexcept
{
    const float depthDb = std::abs(shapeAmount) / 100.0f * shapeDepthDb;
    const double distance = std::abs(rotationTriangle);

    // Inside its half of the rotation the dip goes on deepening past the full depth, so the
    // gain meets the other half's at the window's edges and is deepest in its middle.
    if (isInEffectWindow(shapeAmount))
    {
        const float dipped = shapeDepthGain(depthDb) * panned;
        const double further = shapeDipGain((1.0 - distance) * depthDb);
        return static_cast<float>(static_cast<double>(dipped) * further);
    }
    return static_cast<float>(static_cast<double>(panned) * shapeRiseGain(distance * depthDb));
}

float EffectEngine::echoDelayInSamples() const noexcept
{
    const float seconds = echoSync > 0.5f
                              ? (60.0f / bpm) * syncDivisionBeats[divisionIndex(echoFixed)]
                              : echoFree / 1000.0f;
    const auto longest = static_cast<float>(echoDelay.getMaximumDelayInSamples());
    return juce::jlimit(0.0f, longest, seconds * sampleRate);
}

float EffectEngine::processEcho(int channel, float shaped, float roomSample)
{
    const float echo = echoDelay.popSample(channel);

    // Less space means a shorter tail and a drier mix: feedback from -6 to -30 dB, room from
    // -6 to -24 dB and echo from -12 to -36 dB.
    const float dryness = 1.0f - space / 100.0f;
    const float echoInput = echo + shaped;
    const float feedbackDb = -echoFeedbackRangeDb * dryness + fullSpaceEchoFeedbackDb;
    echoDelay.pushSample(channel, echoFeedbackGain(feedbackDb) * echoInput);

    const float room = roomSendLevel * roomSample * roomSendSpaceGain(-18.0f * dryness);
    const float echoes = echoLevel * echoInput * echoSpaceGain(-24.0f * dryness) + shaped;
    return softClip(room + echoes);
}

float EffectEngine::applyGainColour(float echoed) noexcept
{
    // The outer saturation stays even at no mix: it is part of the chain's own sound. At no
    // mix the driven saturation adds exactly nothing, so it is not computed.
    const float amount = controls.gainAmount;
    if (amount == 0.0f)
        return saturate(echoed);

    const float drive = gainColourDrive(gainColor / 100.0f * fullGainColourDriveDb);
    return saturate(saturate(drive * echoed) * amount + echoed);
}

float EffectEngine::addWidth(int channel, float coloured)
{
    const float amount = controls.widthAmount;
    float copy = widthDelay.popSample(channel);
    if (isRightChannel(channel))
        copy = -copy;
    copy = copy * widthCopyLevel;

    // A positive pan thins the left copy, a negative one the right copy.
    const float pan = widthPan;
    const bool thinned = pan > 0.0f ? !isRightChannel(channel) : isRightChannel(channel);
    if (thinned)
        copy *= 1.0f - std::abs(pan) / 100.0f;

    return coloured + copy * amount;
}

float EffectEngine::applyBend(int channel, float coloured)
{
    // Writing before reading lets delays below one sample interpolate towards the sample just
    // written; read first, they would reach round to the oldest sample in the line.
    bendDelay.pushSample(channel, coloured);
    const float bent = bendDelay.popSample(channel);
    bendDelay.setDelay(controls.bendSweep * (sampleRate * bendDepthSeconds * (bendRange / 100.0f)));

    const float amount = std::abs(bendMix) / 100.0f;
    return (1.0f - amount) * coloured + amount * bent;
}

float EffectEngine::applySlice(float bent)
{
    const float amount = controls.sliceAmount;
    sliceSmoother.setTargetValue(sliceMuted ? 0.0f : bent);
    const float gated = sliceSmoother.getNextValue();
    return (1.0f - amount) * bent + amount * gated;
}

float EffectEngine::applyLowPass(int channel, float sliced)
{
    const float amount = controls.filterAmount;
    const float filtered = lowPass.processSample(isRightChannel(channel) ? 1 : 0, sliced);
    return filtered * amount + (1.0f - amount) * sliced;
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

// A positive amount acts around phase 0.5, a negative one around phase 0.
bool EffectEngine::isInEffectWindow(float amount) const noexcept
{
    const bool window = rotationPhase > 0.25 && rotationPhase < 0.75;
    return amount >= 0.0f ? window : !window;
}

float EffectEngine::mixAmount(float mixValue) const noexcept
{
    const float b =
        isInEffectWindow(mixValue) ? static_cast<float>(1.0 - std::abs(rotationTriangle)) : 0.0f;
    return softClip(std::abs(mixValue) / 100.0f * b);
}

double EffectEngine::getTailSeconds(double floorDb) const noexcept
{
    const double silence = juce::Decibels::decibelsToGain(floorDb, -1000.0);

    // What the stages after the echo and the room can add to a fading signal: the echo's soft
    // clip rises with a slope of 1.5 at small levels, and the gain colour at full mix adds its
    // full drive to the dry path.
    const double colourGain =
        1.5 * (1.0 + juce::Decibels::decibelsToGain(static_cast<double>(fullGainColourDriveDb)));

    // At full space the echo feeds back at its strongest; fed at most full scale, its line
    // builds up to feedback / (1 - feedback) of it. A slow enough tempo stretches the echo to
    // the whole line, so every repeat may take that long.
    const double feedback =
        juce::Decibels::decibelsToGain(static_cast<double>(fullSpaceEchoFeedbackDb));
    const double echoStart = echoLevel * feedback / (1.0 - feedback) * colourGain;
    const double repeats =
        std::max(0.0, std::ceil(std::log(echoStart / silence) / -std::log(feedback)));
    const double echoTail = repeats * static_cast<double>(echoLineSeconds);

    const double roomTail = room.getDecaySeconds(roomSendLevel * colourGain / silence);
    return echoTail + roomTail + static_cast<double>(widthDelaySeconds + bendDepthSeconds);
}
