#include "TBVeyrun3DAutoPannerAudioProcessor.h"

#include "NanIgnoringParameter.h"
#include "ParameterConstants.h"
#include "PluginState.h"
#include "editor/TBVeyrun3DAutoPannerAudioProcessorEditor.h"

#include <cmath>

namespace
{
constexpr int parameterVersionHint = 1;
constexpr float defaultTempo = 120.0f;

// Each parameter ID with the engine field that mirrors it, in the host's parameter order.
struct ParameterBinding
{
    const juce::String& id;
    RelaxedAtomicFloat EffectEngine::*field;
};

const std::array<ParameterBinding, 21>& parameterBindings()
{
    namespace id = ParameterIDs;
    static const std::array<ParameterBinding, 21> bindings{{
        {id::rotateFixed, &EffectEngine::rotateFixed},
        {id::rotateFree, &EffectEngine::rotateFree},
        {id::rotateSync, &EffectEngine::rotateSync},
        {id::shape, &EffectEngine::shape},
        {id::space, &EffectEngine::space},
        {id::echoFixed, &EffectEngine::echoFixed},
        {id::echoFree, &EffectEngine::echoFree},
        {id::echoSync, &EffectEngine::echoSync},
        {id::gainColor, &EffectEngine::gainColor},
        {id::gainMix, &EffectEngine::gainMix},
        {id::filterFreq, &EffectEngine::filterFreq},
        {id::filterMix, &EffectEngine::filterMix},
        {id::widthPan, &EffectEngine::widthPan},
        {id::widthMix, &EffectEngine::widthMix},
        {id::bendRange, &EffectEngine::bendRange},
        {id::bendMix, &EffectEngine::bendMix},
        {id::sliceTime, &EffectEngine::sliceTime},
        {id::sliceMix, &EffectEngine::sliceMix},
        {id::input, &EffectEngine::input},
        {id::mix, &EffectEngine::mix},
        {id::output, &EffectEngine::output},
    }};
    return bindings;
}

// One NaN from upstream (a plug-in that blew up) would otherwise settle in the echo, the room
// and the filter and silence everything after it: the input stage hears it as silence.
// Infinities are left to the clip, which takes them to full scale.
float silenceIfNotANumber(float sample) noexcept
{
    return std::isnan(sample) ? 0.0f : sample;
}

juce::String valueToTextWidthPan(float value, int /*maximumLength*/)
{
    // Zero reads "0", never "-0.00"; the text is never shortened. Rounding rather than
    // truncating keeps one step from zero reading "0.01" after the host's round trip through
    // the normalised value, which lands a hair below the step.
    if (juce::roundToInt(value * 100.0f) == 0)
        return "0";
    return juce::String(value, 2);
}

float textToValueWidthPan(const juce::String& text)
{
    if (text == "0")
        return 0.0f;
    return text.getFloatValue();
}

std::unique_ptr<NanIgnoringParameter>
makeParameter(const juce::String& id, const juce::String& name, float start, float end,
              float interval, float skew, float defaultValue,
              const juce::AudioParameterFloatAttributes& attributes = {})
{
    return std::make_unique<NanIgnoringParameter>(
        juce::ParameterID{id, parameterVersionHint}, name,
        juce::NormalisableRange<float>{start, end, interval, skew}, defaultValue, attributes);
}
} // namespace

TBVeyrun3DAutoPannerAudioProcessor::TBVeyrun3DAutoPannerAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (size_t index = 0; index < parameterBindings().size(); ++index)
    {
        const auto& binding = parameterBindings()[index];
        rawValues[index] = apvts.getRawParameterValue(binding.id);
        apvts.addParameterListener(binding.id, this);
    }
}

TBVeyrun3DAutoPannerAudioProcessor::~TBVeyrun3DAutoPannerAudioProcessor()
{
    for (const auto& binding : parameterBindings())
        apvts.removeParameterListener(binding.id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout
TBVeyrun3DAutoPannerAudioProcessor::createParameterLayout()
{
    namespace id = ParameterIDs;
    namespace name = ParameterNames;

    const auto widthPanText = juce::AudioParameterFloatAttributes()
                                  .withStringFromValueFunction(valueToTextWidthPan)
                                  .withValueFromStringFunction(textToValueWidthPan);

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.push_back(makeParameter(id::rotateFixed, name::rotateFixed, 0, 19, 1, 1, 18));
    parameters.push_back(makeParameter(id::rotateFree, name::rotateFree, 5, 5000, 1, 1, 1200));
    parameters.push_back(makeParameter(id::rotateSync, name::rotateSync, 0, 1, 1, 1, 1));
    parameters.push_back(makeParameter(id::shape, name::shape, -100, 100, 0.01f, 1, 60));
    parameters.push_back(makeParameter(id::space, name::space, 0, 100, 0.01f, 1, 70));
    parameters.push_back(makeParameter(id::echoFixed, name::echoFixed, 0, 19, 1, 1, 10));
    parameters.push_back(makeParameter(id::echoFree, name::echoFree, 5, 2000, 1, 1, 200));
    parameters.push_back(makeParameter(id::echoSync, name::echoSync, 0, 1, 1, 1, 1));
    parameters.push_back(makeParameter(id::gainColor, name::gainColor, 0, 100, 0.01f, 1, 100));
    parameters.push_back(makeParameter(id::gainMix, name::gainMix, -100, 100, 0.01f, 1, 0));
    parameters.push_back(
        makeParameter(id::filterFreq, name::filterFreq, 20, 12000, 0.01f, 0.4f, 800));
    parameters.push_back(makeParameter(id::filterMix, name::filterMix, -100, 100, 0.01f, 1, 0));
    parameters.push_back(
        makeParameter(id::widthPan, name::widthPan, -100, 100, 0.01f, 1, 0, widthPanText));
    parameters.push_back(makeParameter(id::widthMix, name::widthMix, -100, 100, 0.01f, 1, 0));
    parameters.push_back(makeParameter(id::bendRange, name::bendRange, 0, 100, 0.01f, 1, 50));
    parameters.push_back(makeParameter(id::bendMix, name::bendMix, -100, 100, 0.01f, 1, 0));
    parameters.push_back(makeParameter(id::sliceTime, name::sliceTime, 10, 200, 1, 1, 50));
    parameters.push_back(makeParameter(id::sliceMix, name::sliceMix, -100, 100, 0.01f, 1, 0));
    parameters.push_back(makeParameter(id::input, name::input, -12, 12, 0.01f, 1, 0));
    parameters.push_back(makeParameter(id::mix, name::mix, 0, 100, 0.01f, 1, 100));
    parameters.push_back(makeParameter(id::output, name::output, -12, 12, 0.01f, 1, 0));
    return {parameters.begin(), parameters.end()};
}

void TBVeyrun3DAutoPannerAudioProcessor::parameterChanged(const juce::String&, float)
{
    updateParameters();
}

void TBVeyrun3DAutoPannerAudioProcessor::updateParameters()
{
    // Runs on the audio thread for automation: the raw values were looked up once, at
    // construction, so no ID is searched for here.
    for (size_t index = 0; index < parameterBindings().size(); ++index)
        effectEngine.*parameterBindings()[index].field = rawValues[index]->load();
}

const juce::String TBVeyrun3DAutoPannerAudioProcessor::getName() const
{
    return "Veyrun 3D Auto Panner";
}

void TBVeyrun3DAutoPannerAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    const auto numChannels = static_cast<juce::uint32>(getTotalNumOutputChannels());
    const auto blockSize = static_cast<juce::uint32>(juce::jmax(0, samplesPerBlock));
    effectEngine.prepare({sampleRate, blockSize, numChannels});
    wetBuffer.setSize(static_cast<int>(numChannels), static_cast<int>(blockSize), false, false,
                      true);
    updateParameters();
}

void TBVeyrun3DAutoPannerAudioProcessor::releaseResources() {}

// Hosts call this when they stop processing (VST3: setProcessing(false)), from whichever
// thread they like; what plays next must not carry on an old tail. The engine belongs to the
// audio thread, so the next block resets it before it plays.
void TBVeyrun3DAutoPannerAudioProcessor::reset()
{
    engineResetPending = true;
}

void TBVeyrun3DAutoPannerAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer,
                                                      juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    if (engineResetPending.exchange(false))
        effectEngine.reset();

    for (int channel = getTotalNumInputChannels(); channel < processedChannels(buffer); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());

    applyInputStage(buffer);

    // The buffer keeps the dry signal; the engine processes a copy. The copy's storage is
    // kept from block to block and only grows if a host exceeds the prepared block size.
    wetBuffer.setSize(buffer.getNumChannels(), buffer.getNumSamples(), false, false, true);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        wetBuffer.copyFrom(channel, 0, buffer, channel, 0, buffer.getNumSamples());

    effectEngine.process(wetBuffer, tempoFromPlayHead(), getPlayHead());

    applyOutputStage(buffer);
}

float TBVeyrun3DAutoPannerAudioProcessor::tempoFromPlayHead() const
{
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
            if (const auto bpm = position->getBpm())
                return static_cast<float>(*bpm);
    return defaultTempo;
}

VEYRUN_ALSO_FOR_AVX2 void
TBVeyrun3DAutoPannerAudioProcessor::applyInputStage(juce::AudioBuffer<float>& buffer) const
{
    const float gain = juce::Decibels::decibelsToGain(static_cast<float>(effectEngine.input));
    const int numSamples = buffer.getNumSamples();
    for (int channel = 0; channel < processedChannels(buffer); ++channel)
    {
        float* __restrict samples = buffer.getWritePointer(channel);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = EffectEngine::softClip(silenceIfNotANumber(samples[i] * gain));
    }
}

VEYRUN_ALSO_FOR_AVX2 void
TBVeyrun3DAutoPannerAudioProcessor::applyOutputStage(juce::AudioBuffer<float>& buffer) const
{
    const float wetAmount = effectEngine.mix / 100.0f;
    const float gain = juce::Decibels::decibelsToGain(static_cast<float>(effectEngine.output));
    const int numSamples = buffer.getNumSamples();
    for (int channel = 0; channel < processedChannels(buffer); ++channel)
    {
        float* __restrict samples = buffer.getWritePointer(channel);
        const float* __restrict wet = wetBuffer.getReadPointer(channel);
        for (int i = 0; i < numSamples; ++i)
        {
            const float mixed = (1.0f - wetAmount) * samples[i] + wetAmount * wet[i];
            samples[i] = EffectEngine::softClip(gain * mixed);
        }
    }
}

// Some hosting paths hand over fewer channels than the layout has: only those exist.
int TBVeyrun3DAutoPannerAudioProcessor::processedChannels(
    const juce::AudioBuffer<float>& buffer) const
{
    return std::min(getTotalNumOutputChannels(), buffer.getNumChannels());
}

// Hosts read the tail when they activate the plug-in and may stop processing once the input
// has been silent that long, so it covers every setting that may follow: the time until the
// output stays below -90 dBFS with the output gain at its top and the output clip's slope of
// 1.5 at small levels.
double TBVeyrun3DAutoPannerAudioProcessor::getTailLengthSeconds() const
{
    constexpr double silenceDb = -90.0;
    const double loudestOutputDb =
        static_cast<double>(apvts.getParameterRange(ParameterIDs::output).end) +
        juce::Decibels::gainToDecibels(1.5);
    return effectEngine.getTailSeconds(silenceDb - loudestOutputDb);
}
bool TBVeyrun3DAutoPannerAudioProcessor::acceptsMidi() const
{
    return false;
}
bool TBVeyrun3DAutoPannerAudioProcessor::producesMidi() const
{
    return false;
}
bool TBVeyrun3DAutoPannerAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* TBVeyrun3DAutoPannerAudioProcessor::createEditor()
{
    return new TBVeyrun3DAutoPannerAudioProcessorEditor(*this, apvts);
}

bool TBVeyrun3DAutoPannerAudioProcessor::hasEditor() const
{
    return true;
}
int TBVeyrun3DAutoPannerAudioProcessor::getNumPrograms()
{
    return 1;
}
int TBVeyrun3DAutoPannerAudioProcessor::getCurrentProgram()
{
    return 0;
}
void TBVeyrun3DAutoPannerAudioProcessor::setCurrentProgram(int) {}
// VST3 hosts and Steinberg's validator refuse a program without a name, so the one program
// carries the plug-in's.
const juce::String TBVeyrun3DAutoPannerAudioProcessor::getProgramName(int)
{
    return getName();
}
void TBVeyrun3DAutoPannerAudioProcessor::changeProgramName(int, const juce::String&) {}

void TBVeyrun3DAutoPannerAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    PluginState(apvts).save(destData);
}

void TBVeyrun3DAutoPannerAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    PluginState(apvts).restore(data, sizeInBytes);
}

bool TBVeyrun3DAutoPannerAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TBVeyrun3DAutoPannerAudioProcessor();
}
