#pragma once

#include "CachedDecibelGain.h"
#include "GardnerLargeRoom.h"
#include "LinearDelayLine.h"
#include "RelaxedAtomicFloat.h"
#include "ReverbSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// The whole effect chain between the processor's input stage and its mix stage. The processor
// hands it a copy of each block, which the engine turns in place into the processed signal:
// the rotation clock pans the signal between the channels, and every effect follows its phase.
class EffectEngine
{
public:
    EffectEngine();

    // A spec with a sample rate of zero or less is refused and leaves the engine as it was.
    void prepare(const juce::dsp::ProcessSpec& spec);

    // Processes the block in place. The transport state is read from the play head once per
    // block; without a play head, or without a position, the block is processed as playing.
    // While the transport is stopped the block passes unchanged, and the first playing block
    // after a stop sounds as a freshly prepared engine does: a render from a transport start
    // depends only on the input and the parameters from that start.
    void process(juce::AudioBuffer<float>& buffer, float tempo, juce::AudioPlayHead* playHead);

    // Clears every stored signal (lines, filters, room, smoother) and restarts the rotation,
    // slice and room clocks, as prepare does, keeping the parameters. Takes constant time.
    void reset();

    // How long the output can go on after the input stops, at any setting of the parameters,
    // before it stays below `floorDb` (relative to full scale) at the prepared rate.
    double getTailSeconds(double floorDb) const noexcept;

    static float softClip(float x) noexcept;
    static float averageEvenChannels(const juce::AudioBuffer<float>& buffer, int index) noexcept;
    static float averageOddChannels(const juce::AudioBuffer<float>& buffer, int index) noexcept;

    // The rotation-gated amount, in [0, 1], of a bipolar mix value from -100 to 100.
    float mixAmount(float mix) const noexcept;

    // The level that a channel takes from the left and right input means at the current
    // rotation: the pan law, followed by the fixed -12 dB of the panned signal.
    float panChannel(int channel, float left, float right) const noexcept;

    // The panned level after the rotation's level dip of the given shape (-100 to 100), before
    // the soft clip.
    float applyShape(float panned, float shapeAmount) noexcept;

    // The echo time in samples at the stored tempo, within what the echo line can hold.
    float echoDelayInSamples() const noexcept;

    void updateFilterCoefficients();

    // The lengths in beats of the 20 tempo divisions, from "1/64 T" to "2 BARS".
    static constexpr std::array<float, 20> syncDivisionBeats{
        1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f, 1.0f / 12.0f, 1.0f / 8.0f,
        3.0f / 16.0f, 1.0f / 6.0f,  1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,
        1.0f / 2.0f,  3.0f / 4.0f,  2.0f / 3.0f,  1.0f,         3.0f / 2.0f,
        4.0f / 3.0f,  2.0f,         3.0f,         4.0f,         8.0f};

    // The raw parameter values in their own units, written by the processor from whichever
    // thread changes a parameter and read here without a lock.
    RelaxedAtomicFloat rotateFixed{18.0f}, rotateFree{1200.0f}, rotateSync{1.0f}, shape{60.0f},
        space{70.0f}, echoFixed{10.0f}, echoFree{200.0f}, echoSync{1.0f}, gainColor{100.0f},
        gainMix{0.0f}, filterFreq{800.0f}, filterMix{0.0f}, widthPan{0.0f}, widthMix{0.0f},
        bendRange{50.0f}, bendMix{0.0f}, sliceTime{50.0f}, sliceMix{0.0f}, input{0.0f}, mix{100.0f},
        output{0.0f};

    float getSampleRate() const noexcept { return sampleRate; }
    float getBpm() const noexcept { return bpm; }
    double getRotationPhase() const noexcept { return rotationPhase; }
    double getRotationIncrement() const noexcept { return rotationIncrement; }
    double getRotationTriangle() const noexcept { return rotationTriangle; }
    int getSliceCounter() const noexcept { return sliceCounter; }
    // The room's output for the last block, which the chain reads as its reverb send.
    const juce::AudioBuffer<float>& getRoomOutput() const noexcept { return reverbBuffer; }
    bool isSliceMuted() const noexcept { return sliceMuted; }

    // Test hook: places the rotation clock at a phase, as if it had advanced there.
    void setRotationPhaseForTesting(double phase) noexcept;
    // Test hook: the chain hears silence from the room, so its other stages can be measured
    // exactly whatever the room makes of the input.
    void muteRoomForTesting() noexcept { roomMutedForTesting = true; }

private:
    void resetParametersToDefaults() noexcept;
    void copyIntoReverbBuffer(const juce::AudioBuffer<float>& buffer);
    void holdWhileStopped() noexcept;
    void trackTempo(float tempo) noexcept;
    double computeRotationIncrement(float tempo) const noexcept;
    void advanceRotation() noexcept;
    void advanceSliceClock() noexcept;
    void updateSampleControls() noexcept;
    bool isInEffectWindow(float amount) const noexcept;

    float processChannelSample(int channel, int index, float left, float right);
    float processEcho(int channel, float shaped, float roomSample);
    float applyGainColour(float echoed) noexcept;
    float addWidth(int channel, float coloured);
    float applyBend(int channel, float coloured);
    float applySlice(float bent);
    float applyLowPass(int channel, float sliced);

    float sampleRate = 44100.0f;
    float bpm = 120.0f;

    const float shapeDepthDb = -12.0f;
    double rotationPhase = 0.0;
    double rotationIncrement = 0.0;
    double rotationTriangle = 0.0;
    int preparedChannels = 0;

    GardnerLargeRoom room;
    juce::AudioBuffer<float> reverbBuffer;
    juce::MidiBuffer reverbMidi;
    ReverbSettings roomSettings;

    LinearDelayLine echoDelay;
    // Channel 0 of the filter serves the even channels, channel 1 the odd ones. A state-variable
    // structure: the cut-off can move from one sample to the next without a burst.
    juce::dsp::StateVariableTPTFilter<float> lowPass;
    LinearDelayLine widthDelay;
    const float widthDelaySeconds = 0.012f;
    LinearDelayLine bendDelay;
    const float bendDepthSeconds = 0.1f;
    int sliceCounter = 0;
    bool sliceMuted = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> sliceSmoother;

    // What every channel of a sample shares: the rotation-gated amounts of the four gated
    // mixes and the bend sweep (0 at phase 0, 1 at phase 0.5). They follow the rotation, and a
    // parameter change is heard from the next sample on.
    struct SampleControls
    {
        float gainAmount = 0.0f;
        float widthAmount = 0.0f;
        float sliceAmount = 0.0f;
        float filterAmount = 0.0f;
        float bendSweep = 0.0f;
    };
    SampleControls controls;
    bool roomMutedForTesting = false;
    // Set by a stopped block: the next playing block starts from silence.
    bool restartOnPlay = false;

    // Each decibel level of the chain keeps its last gain, since most of them only change
    // with a parameter and the rest are shared by the channels of a sample.
    CachedDecibelGain<float> shapeDepthGain, echoFeedbackGain, roomSendSpaceGain, echoSpaceGain,
        gainColourDrive;
    CachedDecibelGain<double> shapeDipGain, shapeRiseGain;

    // The design inputs of the low-pass coefficients now in the filters, so that a new design
    // is made only when one of them changes.
    float designedFilterFreq = -1.0f;
    float designedSampleRate = -1.0f;
};
