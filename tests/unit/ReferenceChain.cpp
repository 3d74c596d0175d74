/*
 * Models the processor's signal chain sample by sample, as an independent reference for the tests.
 * process applies input gain and a soft clip, runs a copy through processEngine, then crossfades
 * that wet copy with the clipped dry signal before output gain and a final clip. processEngine
 * advances one phase per sample, derives a triangle and the per-stage amounts from it, and calls
 * channelSample for each channel. channelSample runs pan, shape, echo with room send, gain colour,
 * width, bend, slice and low-pass in that order, all sharing the phase, triangle, amounts and
 * slice state stored on the object.
 */
#include "ReferenceChain.h"

#include <cmath>

namespace
{
// Note lengths in beats, indexed by the synced parameters; index 19 is 8 beats and index 13 is one
// beat.
constexpr std::array<float, 20> divisionBeats{
    1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f, 1.0f / 12.0f, 1.0f / 8.0f, 3.0f / 16.0f, 1.0f / 6.0f,
    1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,  1.0f / 2.0f,  3.0f / 4.0f, 2.0f / 3.0f,  1.0f,
    3.0f / 2.0f,  4.0f / 3.0f,  2.0f,         3.0f,         4.0f,        8.0f};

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
    // Clamping first means the cubic 1.5d - 0.5d^3 only sees [-1, 1]; it maps ±1 to ±1 and 0.5 to
    // 0.6875.
    const double d = juce::jlimit(-1.0f, 1.0f, x);
    return juce::jlimit(-1.0f, 1.0f, static_cast<float>(1.5 * d - 0.5 * d * d * d));
}

float tanhA(float x)
{
    return juce::dsp::FastMathApproximations::tanh(x);
}

float beats(float index)
{
    // Truncates and clamps the index, so 19.7 and 25 both give 8 beats and -1 gives 1/24.
    return divisionBeats[static_cast<size_t>(juce::jlimit(0, 19, static_cast<int>(index)))];
}

float channelMean(const juce::AudioBuffer<float>& buffer, int first, int i)
{
    float sum = 0.0f;
    int count = 0;
    // Averages every second channel starting at first, so first 0 takes the even channels and 1
    // the odd ones; with no such channel the result is 0.
    for (int channel = first; channel < buffer.getNumChannels(); channel += 2, ++count)
        sum += buffer.getSample(channel, i);
    return softClip(count > 0 ? sum / static_cast<float>(count) : 0.0f);
}
} // namespace

ReferenceChain::ReferenceChain(double rate, int channels)
    : sampleRate(rate), numChannels(channels),
      room(rate, channels, {20000.0f, 0.6f, 0.3f, 0.4f, 2.25f, 1.0f}), roomBuffer(channels, 8192),
      wet(channels, 8192)
{
    const auto sr = static_cast<float>(rate);
    const juce::dsp::ProcessSpec spec{rate, 512, static_cast<juce::uint32>(channels)};
    echo.prepare(spec);
    // The echo holds up to 10 seconds; processEngine clamps longer delays to this.
    echo.setMaximumDelayInSamples(static_cast<int>(10.0f * sr));
    width.prepare(spec);
    width.setMaximumDelayInSamples(static_cast<int>(std::ceil(0.012f * sr)) + 2);
    // Width is a fixed 12 ms delay, with 2 extra samples of room above the rounded-up length.
    width.setDelay(0.012f * sr);
    bend.prepare(spec);
    bend.setMaximumDelayInSamples(static_cast<int>(std::ceil(0.1f * sr)) + 2);
    // The filter is prepared for two channels only; channelSample folds every channel onto index 0
    // or 1 by parity.
    lowPass.prepare({rate, 512, 2});
    lowPass.setType(juce::dsp::StateVariableTPTFilterType::lowpass);
    lowPass.setResonance(0.7f);
    slice.reset(static_cast<double>(sr), 0.001);
    resetEngine();
}

void ReferenceChain::resetEngine()
{
    // Engine state restarts at 120 bpm with the phase, triangle, delays and slice cleared; this
    // also runs when play resumes after a stop.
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

    // Reuses the 8192-sample storage from the constructor for blocks up to that length instead of
    // reallocating.
    wet.setSize(buffer.getNumChannels(), n, false, false, true);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        wet.copyFrom(channel, 0, buffer, channel, 0, n);
    processEngine(wet, tempo, playing);

    // mix 100 gives pure wet and 0 pure dry; 25 gives 0.75 dry plus 0.25 wet before the output
    // gain.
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
    // An empty block changes no state.
    if (n == 0)
        return;
    // When stopped, the wet buffer is left as it came in; only the phase and slice rewind, and a
    // full reset is marked for the next playing block.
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
    // The room runs over a copy of the whole block first, and its output is then read per sample
    // as the send.
    room.process(roomBuffer);

    const auto sr = static_cast<float>(sampleRate);
    // A non-finite tempo falls back to 120 and a negative one becomes 0. At 0, the synced 60/0 is
    // infinite, so the increment becomes 0 and the phase stands still.
    tempo = std::isfinite(tempo) ? std::max(tempo, 0.0f) : 120.0f;
    // bpm follows tempo only when they differ in the hundredths: 120.004 and 120.0 both truncate
    // to 12000, so bpm stays. The rotation uses tempo directly, while the echo uses bpm.
    if (std::trunc(bpm * 100.0f) != std::trunc(tempo * 100.0f))
        bpm = tempo;
    // The increment is cycles per sample. Synced at 120 bpm over one beat at 48 kHz it is 1 / (0.5
    // × 48000) = 1/24000. Free, rotateFree is a period in milliseconds, so 1200 ms at 44.1 kHz
    // gives 1/52920.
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

    // Only the channels the engine was built for are written; any extra buffer channels keep their
    // input.
    const int channels = std::min(buffer.getNumChannels(), numChannels);
    for (int i = 0; i < n; ++i)
    {
        const float left = channelMean(buffer, 0, i);
        const float right = buffer.getNumChannels() < 2 ? left : channelMean(buffer, 1, i);
        float sum = 0.0f;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            sum += buffer.getSample(channel, i);
        // The clipped mono mix of all channels feeds the width delay of every channel.
        const float mono = softClip(sum / static_cast<float>(buffer.getNumChannels()));

        phase += increment;
        // Wraps to the fractional part; a non-finite phase restarts at 0.
        if (phase >= 1.0)
            phase = std::isfinite(phase) ? phase - std::floor(phase) : 0.0;
        // asin(sin) scaled by 2/π gives a triangle: phase 0 gives 0, 0.25 gives -1 and 0.75 gives
        // +1.
        triangle = std::asin(std::sin((phase + 0.5) * 6.2831854820251465)) * 0.6366197466850281;

        gainAmount = mixAmount(p.gainMix);
        widthAmount = mixAmount(p.widthMix);
        sliceAmount = mixAmount(p.sliceMix);
        filterAmount = mixAmount(p.filterMix);
        const float c = juce::jlimit(0.0f, 1.0f, static_cast<float>(phase));
        // A half-cosine sweep from 0 at phase 0, up to 1 at phase 0.5, and back to 0 at phase 1.
        bendSweep = std::sin((c * 2.0f - 0.5f) * 3.1415927f) * 0.5f + 0.5f;

        // With sliceTime 50 at 48 kHz the limit is 2400, so the counter runs from 0 to 2400 and
        // each open or muted stretch lasts 2401 samples.
        if (sliceCounter > static_cast<int>(p.sliceTime / 1000.0f * sr))
        {
            sliceCounter = 0;
            sliceMuted = !sliceMuted;
        }
        // Every channel is pushed before any is popped in channelSample, so the width copy is the
        // mono signal delayed by 12 ms.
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
    // Positive mixes act while the phase is between 0.25 and 0.75, negative ones outside that
    // window. Strength follows 1 - |triangle|, so phase 0.5 with mix 100 gives softClip(1) = 1.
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
    // triangle +1 sends l + r to odd channels and nothing to even ones, and -1 does the reverse;
    // triangle 0 leaves l on even channels and r on odd ones.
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
    // The delay is popped before it is pushed, making a feedback loop. What enters the delay is
    // the delayed sample plus the new one, scaled by -6 dB at space 100 and down to -30 dB at
    // space 0.
    echo.pushSample(channel, gain(-24.0f * dryness - 6.0f) * echoInput);
    // The room send and the echo level also fall with dryness, by up to 18 dB and 24 dB
    // respectively.
    const float roomSend = gain(-6.0f) * roomSample * gain(-18.0f * dryness);
    const float echoes = gain(-12.0f) * echoInput * gain(-24.0f * dryness) + shaped;
    const float echoed = softClip(roomSend + echoes);

    // Gain colour.
    float y = gainAmount == 0.0f
                  ? tanhA(echoed)
                  : tanhA(tanhA(gain(p.gainColor / 100.0f * 12.0f) * echoed) * gainAmount + echoed);

    // Width.
    float copy = width.popSample(channel);
    // The width copy is inverted on odd channels and lowered by 3 dB. A positive widthPan then
    // scales the even channels and a negative one the odd channels; widthPan 25 multiplies by
    // 0.75.
    if (odd)
        copy = -copy;
    copy = copy * gain(-3.0f);
    if (p.widthPan > 0.0f ? !odd : odd)
        copy *= 1.0f - std::abs(p.widthPan) / 100.0f;
    y = y + copy * widthAmount;

    // Bend.
    bend.pushSample(channel, y);
    const float bent = bend.popSample(channel);
    // The new delay is set after popping, so it applies from the next sample. At bendRange 100 it
    // reaches 0.1 × the rate in samples, inside the maximum set in the constructor.
    bend.setDelay(bendSweep * (sr * 0.1f * (p.bendRange / 100.0f)));
    // Bend uses |bendMix| directly, without the phase window that the other amounts use.
    const float bendAmount = std::abs(p.bendMix) / 100.0f;
    y = (1.0f - bendAmount) * y + bendAmount * bent;

    // Slice.
    slice.setTargetValue(sliceMuted ? 0.0f : y);
    // The slice ramp heads toward 0 while muted and toward the current sample otherwise, and
    // sliceAmount crossfades it in.
    y = (1.0f - sliceAmount) * y + sliceAmount * slice.getNextValue();

    // Low-pass.
    const float filtered = lowPass.processSample(odd ? 1 : 0, y);
    return filtered * filterAmount + (1.0f - filterAmount) * y;
}
