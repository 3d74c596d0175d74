#pragma once

#include "dsp/EffectEngine.h"
#include "dsp/VectorTargets.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's audio processor: declares the buses, owns the parameter store and the effect
// engine, and frames the engine with an input stage and a mix and output stage.
class TBVeyrun3DAutoPannerAudioProcessor : public juce::AudioProcessor,
                                           public juce::AudioProcessorValueTreeState::Listener
{
public:
    TBVeyrun3DAutoPannerAudioProcessor();
    ~TBVeyrun3DAutoPannerAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // Copies the raw value of every parameter into the engine's field of the same name.
    void updateParameters();

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }
    const EffectEngine& getEffectEngine() const noexcept { return effectEngine; }

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    int processedChannels(const juce::AudioBuffer<float>& buffer) const;
    VEYRUN_ALSO_FOR_AVX2 void applyInputStage(juce::AudioBuffer<float>& buffer) const;
    VEYRUN_ALSO_FOR_AVX2 void applyOutputStage(juce::AudioBuffer<float>& buffer) const;
    float tempoFromPlayHead() const;

    juce::AudioProcessorValueTreeState apvts;
    EffectEngine effectEngine;
    // The store's raw value of each parameter, in the host's order.
    std::array<std::atomic<float>*, 21> rawValues{};
    // The processed copy of each block, sized in prepareToPlay.
    juce::AudioBuffer<float> wetBuffer;
    std::atomic<bool> engineResetPending{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TBVeyrun3DAutoPannerAudioProcessor)
};
