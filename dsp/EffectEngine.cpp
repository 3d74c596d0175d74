#include "EffectEngine.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
constexpr float defaultTempo = 120.0f;
constexpr double twoPi = 6.2831854820251465;     // 2 pi rounded to single precision
constexpr double twoOverPi = 0.6366197466850281; // 2 / pi rounded to single precision
constexpr double ln10 = 2.302585092994045684;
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

// The dry signal faded towards the wet one by the amount, from 0 (dry) to 1 (wet).
float crossfade(float dry, float wet, float amount) noexcept
{
    return (1.0f - amount) * dry + amount * wet;
}

float saturate(float x) noexcept
{
    return juce::dsp::FastMathApproximations::tanh(x);
}

// A whole count of samples or steps from a float, truncated toward zero into [0, largest]. The
// bounds come first: converting a NaN, or a value beyond the integers, is undefined.
int truncateIntoRange(float value, int largest) noexcept
{
    if (!(value > 0.0f))
        return 0;
    return value < static_cast<float>(largest) ? static_cast<int>(value) : largest;
}

size_t divisionIndex(float value) noexcept
{
    const auto lastIndex = static_cast<int>(EffectEngine::syncDivisionBeats.size()) - 1;
    return static_cast<size_t>(truncateIntoRange(value, lastIndex));
}

// The rotation's position between the sides, from -1 (left) through 0 (middle) to 1 (right):
// asin(sin((phase + 0.5) 2 pi)) 2 / pi with the single-precision constants, with the sine
// folded into the triangle directly instead of computed and inverted.
double rotationTriangleAt(double phase) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;
    const double x = (phase + 0.5) * twoPi; // from pi to just past 3 pi
    double folded;
    if (x < 1.5 * pi)
        folded = pi - x;
    else if (x <= 2.5 * pi)
        folded = x - 2.0 * pi;
    else
        folded = 3.0 * pi - x;
    return folded * twoOverPi;
}

// A positive amount acts around phase 0.5, a negative one around phase 0.
bool isInEffectWindow(double phase, float amount) noexcept
{
    const bool window = phase > 0.25 && phase < 0.75;
    return amount >= 0.0f ? window : !window;
}

// How far the gate of a mix of the given sign is open: fully at the middle of its half of the
// rotation, closing towards the sides, and shut in the other half.
float gateOpening(double phase, double triangle, float mixSign) noexcept
{
    return isInEffectWindow(phase, mixSign) ? static_cast<float>(1.0 - std::abs(triangle)) : 0.0f;
}

float gatedAmount(float mix, float opening) noexcept
{
    return EffectEngine::softClip(std::abs(mix) / 100.0f * opening);
}

float pannedLevel(bool rightChannel, double triangle, float left, float right) noexcept
{
    const double distance = std::abs(triangle);
    const double l = left;
    const double r = right;

    double level;
    if (!rightChannel)
        level = triangle < 0.0 ? distance * r + l : (1.0 - triangle) * l;
    else
        level = triangle < 0.0 ? (1.0 - distance) * r : triangle * l + r;

    return static_cast<float>(level) * panLevel;
}

// The decibels-to-gain of the double-precision shape levels, by the exponential rather than a
// power of ten: the gains round to the same floats, at a fraction of the cost.
double shapeGainFromDecibels(double decibels) noexcept
{
    return decibels > -100.0 ? std::exp(decibels * (ln10 / 20.0)) : 0.0;
}

// The shape's level at one rotation sample, as a float gain taken first and a double gain
// after it: inside its half of the rotation the dip goes on deepening past the full depth, so
// the gain meets the other half's at the window's edges and is deepest in its middle.
struct ShapeGain
{
    float first;
    double second;
};

ShapeGain shapeGainAt(double phase, double triangle, float shapeAmount, float depthDb,
                      float depthGain) noexcept
{
    const double distance = std::abs(triangle);
    if (isInEffectWindow(phase, shapeAmount))
        return {depthGain, shapeGainFromDecibels((1.0 - distance) * depthDb)};
    return {1.0f, shapeGainFromDecibels(distance * depthDb)};
}

float applyShapeGain(float panned, float first, double second) noexcept
{
    return static_cast<float>(static_cast<double>(first * panned) * second);
}

// The bend delay's sweep: 0 at phase 0, 1 at phase 0.5.
float bendSweepAt(double phase) noexcept
{
    const float clamped = juce::jlimit(0.0f, 1.0f, static_cast<float>(phase));
    return std::sin((clamped * 2.0f - 0.5f) * singlePrecisionPi) * 0.5f + 0.5f;
}
} // namespace

EffectEngine::EffectEngine()
    : leftMeans(chunkLength), rightMeans(chunkLength), monoMeans(chunkLength), phases(chunkLength),
      triangles(chunkLength), shapePreGains(chunkLength), shapeGains(chunkLength),
      gainAmounts(chunkLength), widthAmounts(chunkLength), sliceAmounts(chunkLength),
      filterAmounts(chunkLength), positiveGates(chunkLength), negativeGates(chunkLength),
      widthCopies(chunkLength), bendDelays(chunkLength + 1), silence(chunkLength),
      lineReads(chunkLength)
{
}

void EffectEngine::prepare(const juce::dsp::ProcessSpec& spec)
{
    if (!(spec.sampleRate > 0.0) || !std::isfinite(spec.sampleRate) || spec.numChannels == 0)
        return;

    sampleRate = static_cast<float>(spec.sampleRate);
    preparedChannels = static_cast<int>(spec.numChannels);
    reverbBuffer.setSize(preparedChannels, static_cast<int>(spec.maximumBlockSize), false, false,
                         true);
    channelPointers.assign(spec.numChannels, nullptr);
    roomPointers.assign(spec.numChannels, nullptr);

    room.prepare(spec);
    roomSettings = {20000.0f, 0.6f, 0.3f, 0.4f, 2.25f, 1.0f};
    room.setSettings(roomSettings);

    echoDelay.prepare(spec);
    echoDelay.setMaximumDelayInSamples(maximumDelayInSamples(echoLineSeconds, sampleRate));

    lowPassFilter.prepare(spec.sampleRate);
    lowPassFilter.setResonance(lowPassQ);
    designedFilterFreq = -1.0f;
    updateFilterCoefficients();

    widthDelay.prepare({spec.sampleRate, spec.maximumBlockSize, 1});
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
    lowPassFilter.reset();
    widthDelay.reset();
    bendDelay.reset();
    bendDelay.setDelay(0.0f);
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
    updateFilterCoefficients();
    const BlockSettings settings = readSettings();

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int length = std::min(chunkLength, numSamples - start);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto index = static_cast<size_t>(channel);
            channelPointers[index] = buffer.getWritePointer(channel, start);
            roomPointers[index] =
                roomMutedForTesting ? silence.data() : reverbBuffer.getReadPointer(channel, start);
        }
        processChunk(buffer, start,
                     {channelPointers.data(), roomPointers.data(), numChannels, length}, settings);
    }
}

void EffectEngine::processChunk(const juce::AudioBuffer<float>& buffer, int start,
                                const Chunk& chunk, const BlockSettings& settings)
{
    measureInputs(buffer, start, chunk.numSamples);
    advanceRotation(chunk.numSamples);
    gateMixAmounts(settings, chunk.numSamples);

    panBetweenSides(chunk);
    dipWithShape(chunk, settings);
    addEchoAndRoom(chunk, settings);
    colourGain(chunk, settings);
    addWidth(chunk, settings);
    bend(chunk, settings);
    sliceAndLowPass(chunk, settings);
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
    double increment;
    if (rotateSync > 0.5f)
    {
        const float periodSeconds = (60.0f / tempo) * syncDivisionBeats[divisionIndex(rotateFixed)];
        increment = 1.0 / (static_cast<double>(periodSeconds) * static_cast<double>(sampleRate));
    }
    else
    {
        increment =
            1.0 / ((static_cast<double>(rotateFree) / 1000.0) * static_cast<double>(sampleRate));
    }
    // A period that is no number, or negative, would take the phase out of [0, 1) for good:
    // the rotation stands still instead.
    return increment >= 0.0 ? increment : 0.0;
}

void EffectEngine::updateFilterCoefficients()
{
    const float frequency = filterFreq;
    if (frequency == designedFilterFreq)
        return;

    lowPassFilter.setCutoffFrequency(
        juce::jlimit(0.0f, maximumCutoffFraction * sampleRate, frequency));
    designedFilterFreq = frequency;
}

EffectEngine::BlockSettings EffectEngine::readSettings() const noexcept
{
    BlockSettings settings{};
    settings.shape = shape;
    settings.shapeDepthDb = std::abs(settings.shape) / 100.0f * shapeDepthDb;
    settings.shapeDepthGain = juce::Decibels::decibelsToGain(settings.shapeDepthDb);

    // Less space means a shorter tail and a drier mix: feedback from -6 to -30 dB, room from
    // -6 to -24 dB and echo from -12 to -36 dB.
    const float dryness = 1.0f - space / 100.0f;
    const float feedbackDb = -echoFeedbackRangeDb * dryness + fullSpaceEchoFeedbackDb;
    settings.echoFeedbackGain = juce::Decibels::decibelsToGain(feedbackDb);
    settings.roomSendGain = juce::Decibels::decibelsToGain(-18.0f * dryness);
    settings.echoSendGain = juce::Decibels::decibelsToGain(-24.0f * dryness);

    settings.gainColourDrive =
        juce::Decibels::decibelsToGain(gainColor / 100.0f * fullGainColourDriveDb);
    settings.gainMix = gainMix;
    settings.widthPan = widthPan;
    settings.widthMix = widthMix;
    settings.bendAmount = std::abs(bendMix) / 100.0f;
    settings.bendDepthInSamples = sampleRate * bendDepthSeconds * (bendRange / 100.0f);
    settings.sliceMix = sliceMix;
    // One below the largest int, so that the slice counter can still pass it.
    settings.sliceLength =
        truncateIntoRange(sliceTime / 1000.0f * sampleRate, std::numeric_limits<int>::max() - 1);
    settings.filterMix = filterMix;
    return settings;
}

VEYRUN_ALSO_FOR_AVX2 void EffectEngine::measureInputs(const juce::AudioBuffer<float>& buffer,
                                                      int start, int numSamples) noexcept
{
    const int numChannels = buffer.getNumChannels();
    float* __restrict left = leftMeans.data();
    float* __restrict right = rightMeans.data();
    float* __restrict mono = monoMeans.data();

    // Each mean adds its channels in channel order, as one sample's sum would.
    const auto sumChannels = [&](float* __restrict sum, int first, int step)
    {
        std::fill(sum, sum + numSamples, 0.0f);
        int count = 0;
        for (int channel = first; channel < numChannels; channel += step, ++count)
        {
            const float* __restrict samples = buffer.getReadPointer(channel, start);
            for (int i = 0; i < numSamples; ++i)
                sum[i] += samples[i];
        }
        return count;
    };

    const int evenCount = sumChannels(left, 0, 2);
    const float evenDivisor = static_cast<float>(evenCount);
    for (int i = 0; i < numSamples; ++i)
        left[i] = softClip(evenCount > 0 ? left[i] / evenDivisor : 0.0f);

    if (numChannels < 2)
    {
        std::copy(left, left + numSamples, right);
    }
    else
    {
        const float oddDivisor = static_cast<float>(sumChannels(right, 1, 2));
        for (int i = 0; i < numSamples; ++i)
            right[i] = softClip(right[i] / oddDivisor);
    }

    const float allDivisor = static_cast<float>(sumChannels(mono, 0, 1));
    for (int i = 0; i < numSamples; ++i)
        mono[i] = softClip(mono[i] / allDivisor);
}

VEYRUN_ALSO_FOR_AVX2 void EffectEngine::advanceRotation(int numSamples) noexcept
{
    double phase = rotationPhase;
    for (int i = 0; i < numSamples; ++i)
    {
        phase += rotationIncrement;
        // One subtraction covers every ordinary increment; the floor keeps an absurd one
        // bounded.
        if (phase >= 1.0)
            phase = std::isfinite(phase) ? phase - std::floor(phase) : 0.0;
        phases[static_cast<size_t>(i)] = phase;
    }
    rotationPhase = phase;

    const double* __restrict phaseAt = phases.data();
    double* __restrict triangle = triangles.data();
    for (int i = 0; i < numSamples; ++i)
        triangle[i] = rotationTriangleAt(phaseAt[i]);
    rotationTriangle = triangle[numSamples - 1];
}

void EffectEngine::setRotationPhaseForTesting(double phase) noexcept
{
    rotationPhase = phase;
    rotationTriangle = rotationTriangleAt(phase);
}

VEYRUN_ALSO_FOR_AVX2 void EffectEngine::gateMixAmounts(const BlockSettings& settings,
                                                       int numSamples) noexcept
{
    const float mixes[] = {settings.gainMix, settings.widthMix, settings.sliceMix,
                           settings.filterMix};
    float* const amounts[] = {gainAmounts.data(), widthAmounts.data(), sliceAmounts.data(),
                              filterAmounts.data()};

    // How far each sample's gate is open for a positive mix and for a negative one.
    float* __restrict positiveGate = positiveGates.data();
    float* __restrict negativeGate = negativeGates.data();
    if (std::any_of(std::begin(mixes), std::end(mixes), [](float m) { return m != 0.0f; }))
    {
        const double* __restrict phase = phases.data();
        const double* __restrict triangle = triangles.data();
        for (int i = 0; i < numSamples; ++i)
        {
            positiveGate[i] = gateOpening(phase[i], triangle[i], 1.0f);
            negativeGate[i] = gateOpening(phase[i], triangle[i], -1.0f);
        }
    }

    for (size_t index = 0; index < std::size(mixes); ++index)
    {
        float* __restrict amount = amounts[index];
        const float mixValue = mixes[index];
        // No mix gives no amount anywhere, whatever the gate.
        if (mixValue == 0.0f)
        {
            std::fill(amount, amount + numSamples, 0.0f);
            continue;
        }
        const float* __restrict gate = mixValue >= 0.0f ? positiveGate : negativeGate;
        for (int i = 0; i < numSamples; ++i)
            amount[i] = gatedAmount(mixValue, gate[i]);
    }
}

VEYRUN_ALSO_FOR_AVX2 void EffectEngine::panBetweenSides(const Chunk& chunk) noexcept
{
    const float* __restrict left = leftMeans.data();
    const float* __restrict right = rightMeans.data();
    const double* __restrict triangle = triangles.data();
    for (int channel = 0; channel < chunk.numChannels; ++channel)
    {
        float* __restrict samples = chunk.channels[channel];
        const bool rightChannel = isRightChannel(channel);
        for (int i = 0; i < chunk.numSamples; ++i)
            samples[i] = pannedLevel(rightChannel, triangle[i], left[i], right[i]);
    }
}

VEYRUN_ALSO_FOR_AVX2 void EffectEngine::dipWithShape(const Chunk& chunk,
                                                     const BlockSettings& settings) noexcept
{
    float* __restrict first = shapePreGains.data();
    double* __restrict second = shapeGains.data();
    for (int i = 0; i < chunk.numSamples; ++i)
    {
        const auto gain =
            shapeGainAt(phases[static_cast<size_t>(i)], triangles[static_cast<size_t>(i)],
                        settings.shape, settings.shapeDepthDb, settings.shapeDepthGain);
        first[i] = gain.first;
        second[i] = gain.second;
    }

    for (int channel = 0; channel < chunk.numChannels; ++channel)
    {
        float* __restrict samples = chunk.channels[channel];
        for (int i = 0; i < chunk.numSamples; ++i)
            samples[i] = softClip(applyShapeGain(samples[i], first[i], second[i]));
    }
}

VEYRUN_ALSO_FOR_AVX2 void EffectEngine::addEchoAndRoom(const Chunk& chunk,
                                                       const BlockSettings& settings) noexcept
{
    const float feedback = settings.echoFeedbackGain;
    const float roomGain = settings.roomSendGain;
    const float echoGain = settings.echoSendGain;
    float* __restrict echoes = lineReads.data();

    for (int channel = 0; channel < chunk.numChannels; ++channel)
    {
        float* __restrict samples = chunk.channels[channel];
        const float* __restrict roomSamples = chunk.room[channel];

        // The echo feeds back into its own line: each stretch reads only repeats written
        // before it, then writes its own.
        for (int done = 0; done < chunk.numSamples;)
        {
            const int length =
                std::min(chunk.numSamples - done, echoDelay.getLongestBlockBeforePushes());
            float* __restrict shaped = samples + done;
            const float* __restrict roomSample = roomSamples + done;
            echoDelay.popBlock(channel, echoes, length);
            for (int i = 0; i < length; ++i)
            {
                const float echoInput = echoes[i] + shaped[i];
                const float roomPart = roomSendLevel * roomSample[i] * roomGain;
                const float echoPart = echoLevel * echoInput * echoGain + shaped[i];
                echoes[i] = feedback * echoInput;
                shaped[i] = softClip(roomPart + echoPart);
            }
            echoDelay.pushBlock(channel, echoes, length);
            done += length;
        }
    }
}

VEYRUN_ALSO_FOR_AVX2 void EffectEngine::colourGain(const Chunk& chunk,
                                                   const BlockSettings& settings) noexcept
{
    // The outer saturation stays even at no mix: it is part of the chain's own sound. At no
    // mix the driven saturation adds exactly nothing, so it is left out.
    const float drive = settings.gainColourDrive;
    const float* __restrict amounts = gainAmounts.data();
    for (int channel = 0; channel < chunk.numChannels; ++channel)
    {
        float* __restrict samples = chunk.channels[channel];
        if (settings.gainMix == 0.0f)
        {
            for (int i = 0; i < chunk.numSamples; ++i)
                samples[i] = saturate(samples[i]);
            continue;
        }
        for (int i = 0; i < chunk.numSamples; ++i)
        {
            const float echoed = samples[i];
            const float amount = amounts[i];
            samples[i] = amount == 0.0f ? saturate(echoed)
                                        : saturate(saturate(drive * echoed) * amount + echoed);
        }
    }
}

VEYRUN_ALSO_FOR_AVX2 void EffectEngine::addWidth(const Chunk& chunk,
                                                 const BlockSettings& settings) noexcept
{
    float* __restrict copies = widthCopies.data();
    widthDelay.pushThenPopBlock(0, monoMeans.data(), copies, chunk.numSamples);

    const float* __restrict amounts = widthAmounts.data();
    const float pan = settings.widthPan;
    const float thinning = 1.0f - std::abs(pan) / 100.0f;
    for (int channel = 0; channel < chunk.numChannels; ++channel)
    {
        // The right copy is inverted. A positive pan thins the left copy, a negative one the
        // right copy; scaling by one leaves the other exactly as it is.
        const bool rightChannel = isRightChannel(channel);
        const float polarity = rightChannel ? -1.0f : 1.0f;
        const bool thinned = pan > 0.0f ? !rightChannel : rightChannel;
        const float thin = thinned ? thinning : 1.0f;

        float* __restrict samples = chunk.channels[channel];
        for (int i = 0; i < chunk.numSamples; ++i)
        {
            const float copy = copies[i] * polarity * widthCopyLevel * thin;
            samples[i] = samples[i] + copy * amounts[i];
        }
    }
}

VEYRUN_ALSO_FOR_AVX2 void EffectEngine::bend(const Chunk& chunk,
                                             const BlockSettings& settings) noexcept
{
    const int numSamples = chunk.numSamples;
    const float amount = settings.bendAmount;

    // The delay follows the rotation's sweep, set after each sample's read: the first channel
    // reads at the previous sample's delay, the others at their own sample's.
    float* __restrict delays = bendDelays.data();
    if (amount == 0.0f)
    {
        // With no mix the bent signal adds exactly nothing: the line only takes the signal,
        // and its delay is where the sweep left it.
        for (int channel = 0; channel < chunk.numChannels; ++channel)
        {
            bendDelay.pushBlock(channel, chunk.channels[channel], numSamples);
            bendDelay.skipPops(channel, numSamples);
        }
        bendDelay.setDelay(bendSweepAt(phases[static_cast<size_t>(numSamples - 1)]) *
                           settings.bendDepthInSamples);
        return;
    }

    delays[0] = bendDelay.getDelay();
    for (int i = 0; i < numSamples; ++i)
        delays[i + 1] = bendSweepAt(phases[static_cast<size_t>(i)]) * settings.bendDepthInSamples;

    float* __restrict bent = lineReads.data();
    for (int channel = 0; channel < chunk.numChannels; ++channel)
    {
        float* __restrict samples = chunk.channels[channel];
        bendDelay.pushThenPopBlock(channel, samples, channel == 0 ? delays : delays + 1, bent,
                                   numSamples);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = crossfade(samples[i], bent[i], amount);
    }
    bendDelay.setDelay(delays[numSamples]);
}

// The slice and the low-pass are the chain's recursions from sample to sample: one smoother
// follows every channel in turn, and each filter channel its own samples. They run in one pass
// over the samples so that the processor works on both recursions at once.
VEYRUN_ALSO_FOR_AVX2 void EffectEngine::sliceAndLowPass(const Chunk& chunk,
                                                        const BlockSettings& settings) noexcept
{
    // Working copies: the compiler keeps them in registers, where it could not keep the members
    // while the loop writes samples through pointers that might, as far as it knows, reach them.
    auto smoother = sliceSmoother;
    auto filter = lowPassFilter;
    int counter = sliceCounter;
    bool muted = sliceMuted;

    const float* __restrict sliceAmount = sliceAmounts.data();
    const float* __restrict filterAmount = filterAmounts.data();
    for (int i = 0; i < chunk.numSamples; ++i)
    {
        // The gate toggles every slice length.
        if (counter > settings.sliceLength)
        {
            counter = 0;
            muted = !muted;
        }
        const auto sliceAndFilter = [&](float& sample, int filterChannel)
        {
            const float bent = sample;
            smoother.setTargetValue(muted ? 0.0f : bent);
            const float sliced = crossfade(bent, smoother.getNextValue(), sliceAmount[i]);
            const float filtered = filter.processSample(filterChannel, sliced);
            sample = crossfade(sliced, filtered, filterAmount[i]);
        };
        // The channels in pairs: the even one through the filter's first channel, the odd one
        // through its second.
        for (int channel = 0; channel < chunk.numChannels; channel += 2)
        {
            sliceAndFilter(chunk.channels[channel][i], 0);
            if (channel + 1 < chunk.numChannels)
                sliceAndFilter(chunk.channels[channel + 1][i], 1);
        }
        ++counter;
    }

    sliceSmoother = smoother;
    lowPassFilter = filter;
    sliceCounter = counter;
    sliceMuted = muted;
}

float EffectEngine::panChannel(int channel, float left, float right) const noexcept
{
    return pannedLevel(isRightChannel(channel), rotationTriangle, left, right);
}

float EffectEngine::applyShape(float panned, float shapeAmount) const noexcept
{
    const float depthDb = std::abs(shapeAmount) / 100.0f * shapeDepthDb;
    const auto gain = shapeGainAt(rotationPhase, rotationTriangle, shapeAmount, depthDb,
                                  juce::Decibels::decibelsToGain(depthDb));
    return applyShapeGain(panned, gain.first, gain.second);
}

float EffectEngine::mixAmount(float mixValue) const noexcept
{
    return gatedAmount(mixValue, gateOpening(rotationPhase, rotationTriangle, mixValue));
}

float EffectEngine::echoDelayInSamples() const noexcept
{
    const float seconds = echoSync > 0.5f
                              ? (60.0f / bpm) * syncDivisionBeats[divisionIndex(echoFixed)]
                              : echoFree / 1000.0f;
    const auto longest = static_cast<float>(echoDelay.getMaximumDelayInSamples());
    return juce::jlimit(0.0f, longest, seconds * sampleRate);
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
