/*
 * Wraps one VST3 plug-in instance for tests. The constructor scans the bundle, instantiates the
 * first type found and attaches this object's own play head. The `prepared` flag records whether
 * prepareToPlay has run without a matching releaseResources, so setLayout, prepare and the
 * destructor each release once before reconfiguring or tearing down. Callers set a layout, then
 * prepare, then process; parameters and state can be reached at any point.
 */
#include "VST3TestHost.h"

#include <stdexcept>

VST3TestHost::VST3TestHost(const juce::File& bundle)
{
    formats.addFormat(new juce::VST3PluginFormat());
    // The manager holds only the VST3 format just added, so index 0 is that format.
    auto* format = formats.getFormat(0);

    juce::OwnedArray<juce::PluginDescription> descriptions;
    format->findAllTypesForFile(descriptions, bundle.getFullPathName());
    if (descriptions.isEmpty())
        throw std::runtime_error("no VST3 plug-in found in " +
                                 bundle.getFullPathName().toStdString());

    juce::String error;
    // The rate and block size given here are replaced once prepare calls
    // setRateAndBufferSizeDetails.
    instance = format->createInstanceFromDescription(*descriptions[0], 44100.0, 512, error);
    if (instance == nullptr)
        throw std::runtime_error("could not instantiate the plug-in: " + error.toStdString());

    instance->setPlayHead(&transport);
}

VST3TestHost::~VST3TestHost()
{
    if (instance != nullptr && prepared)
        instance->releaseResources();
}

juce::File VST3TestHost::builtBundle()
{
    // An environment variable of this name, when set and non-empty, overrides the path fixed at
    // build time.
    const auto fromEnvironment =
        juce::SystemStats::getEnvironmentVariable("VEYRUN_VST3_BUNDLE", {});
    return juce::File(fromEnvironment.isNotEmpty() ? fromEnvironment
                                                   : juce::String(VEYRUN_VST3_BUNDLE));
}

bool VST3TestHost::setLayout(const juce::AudioChannelSet& input,
                             const juce::AudioChannelSet& output)
{
    // VST3 changes bus arrangements only while the plug-in is inactive.
    if (prepared)
    {
        instance->releaseResources();
        prepared = false;
    }

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(input);
    layout.outputBuses.add(output);
    // Returns false when the plug-in refuses the pair; either way the host is left unprepared, so
    // prepare must run again before processing.
    return instance->setBusesLayout(layout);
}

void VST3TestHost::prepare(double sampleRate, int blockSize)
{
    // Releasing first keeps every prepareToPlay paired with one releaseResources.
    if (prepared)
        instance->releaseResources();
    instance->setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance->prepareToPlay(sampleRate, blockSize);
    prepared = true;
}

void VST3TestHost::process(juce::AudioBuffer<float>& buffer)
{
    // Emptied each block so that nothing the plug-in left in the buffer is fed back to it as
    // input.
    midi.clear();
    instance->processBlock(buffer, midi);
}

juce::AudioProcessorParameter* VST3TestHost::parameter(const juce::String& name) const
{
    for (auto* candidate : instance->getParameters())
        if (candidate->getName(1024) == name)
            return candidate;
    return nullptr;
}

void VST3TestHost::setParameter(const juce::String& name, float normalisedValue)
{
    auto* target = parameter(name);
    if (target == nullptr)
        throw std::runtime_error("no parameter named " + name.toStdString());
    target->setValueNotifyingHost(normalisedValue);
}

juce::MemoryBlock VST3TestHost::saveState()
{
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    return state;
}

void VST3TestHost::restoreState(const juce::MemoryBlock& state)
{
    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}
