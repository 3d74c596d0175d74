#pragma once

#include "GardnerLargeRoom.h"
#include "LinearDelayLine.h"
#include "RelaxedAtomicFloat.h"
#include "ReverbSettings.h"
#include "StateVariableLowPass.h"
#include "VectorTargets.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The whole effect chain between the processor's input stage and its mix stage. The processor
// hands it a copy of each block, which the engine turns in place into the processed signal:
// the rotation clock pans the signal between the channels, and every effect follows its phase.
//
// The chain runs stage by stage over the block, each stage a loop over the samples of every
// channel; what changes from sample to sample (the rotation and all that follows it, the slice
// clock, the bend delay, the smoother and the filters) is computed per sample inside those
// loops, and the parameters are read once per block.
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
    // depends only on the input and the parameters from that start. The parameters are read
    // once per block: a change is heard from the next block on.
    void process(juce::AudioBuffer<float>& buffer, float tempo, juce::AudioPlayHead* playHead);

    // Clears every stored signal (lines, filters, room, smoother) and restarts the rotation,
    // slice and room clocks, as prepare does, keeping the parameters. Takes constant time.
    void reset();

    // How long the output can go on after the input stops, at any setting of the parameters,
    // before it stays below `floorDb` (relative to full scale) at the prepared rate.
    double getTailSeconds(double floorDb) const noexcept;

    // The chain's soft clip: a cubic in double precision between -1 and 1, clamped outside.
    static float softClip(float x) noexcept
    {
        const float clamped = juce::jlimit(-1.0f, 1.0f, x);
        const double d = clamped;
        const auto y = static_cast<float>(1.5 * d - 0.5 * d * d * d);
        return juce::jlimit(-1.0f, 1.0f, y);
    }

    // The clipped means of the even channels, the odd channels and all channels of a block's
    // sample, as the chain hears its input. A single channel is both sides of the image.
    static float averageEvenChannels(const juce::AudioBuffer<float>& buffer, int index) noexcept;
    static float averageOddChannels(const juce::AudioBuffer<float>& buffer, int index) noexcept;

    // The rotation-gated amount, in [0, 1], of a bipolar mix value from -100 to 100.
    float mixAmount(float mix) const noexcept;

    // The level that a channel takes from the left and right input means at the current
    // rotation: the pan law, followed by the fixed -12 dB of the panned signal.
    float panChannel(int channel, float left, float right) const noexcept;

    // The panned level after the rotation's level dip of the given shape (-100 to 100), before
    // the soft clip.
    float applyShape(float panned, float shapeAmount) const noexcept;

    // The echo time in samples at the stored tempo, within what the echo line can hold.
    float echoDelayInSamples() const noexcept;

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

    // The longest stretch of samples that the stages run over at once; a longer block is
    // processed in stretches of this length.
    static constexpr int chunkLength = 512;

private:
    // The parameters as a block reads them, with the levels that follow from them.
    struct BlockSettings
    {
        float shape, shapeDepthDb, shapeDepthGain;
        float echoFeedbackGain, roomSendGain, echoSendGain;
        float gainColourDrive, gainMix;
        float widthPan, widthMix;
        float bendAmount, bendDepthInSamples;
        float sliceMix;
        int sliceLength;
        float filterMix;
    };

    // One stretch of the block: the prepared channels' samples and the room's output for them.
    struct Chunk
    {
        float* const* channels;
        const float* const* room;
        int numChannels, numSamples;
    };

    void resetParametersToDefaults() noexcept;
    void copyIntoReverbBuffer(const juce::AudioBuffer<float>& buffer);
    void holdWhileStopped() noexcept;
    void trackTempo(float tempo) noexcept;
    double computeRotationIncrement(float tempo) const noexcept;
    void updateFilterCoefficients();
    BlockSettings readSettings() const noexcept;
    void processChunk(const juce::AudioBuffer<float>& buffer, int start, const Chunk& chunk,
                      const BlockSettings& settings);

    // The per-sample clocks and controls of a stretch, shared by its channels. These and the
    // stages below are compiled for AVX2 as well (see VectorTargets.h).
    VEYRUN_ALSO_FOR_AVX2 void measureInputs(const juce::AudioBuffer<float>& buffer, int start,
                                            int numSamples) noexcept;
    VEYRUN_ALSO_FOR_AVX2 void advanceRotation(int numSamples) noexcept;
    VEYRUN_ALSO_FOR_AVX2 void gateMixAmounts(const BlockSettings& settings,
                                             int numSamples) noexcept;

    // The stages of the chain, in the order the signal takes them.
    VEYRUN_ALSO_FOR_AVX2 void panBetweenSides(const Chunk& chunk) noexcept;
    VEYRUN_ALSO_FOR_AVX2 void dipWithShape(const Chunk& chunk,
                                           const BlockSettings& settings) noexcept;
    VEYRUN_ALSO_FOR_AVX2 void addEchoAndRoom(const Chunk& chunk,
                                             const BlockSettings& settings) noexcept;
    VEYRUN_ALSO_FOR_AVX2 void colourGain(const Chunk& chunk,
                                         const BlockSettings& settings) noexcept;
    VEYRUN_ALSO_FOR_AVX2 void addWidth(const Chunk& chunk, const BlockSettings& settings) noexcept;
    VEYRUN_ALSO_FOR_AVX2 void bend(const Chunk& chunk, const BlockSettings& settings) noexcept;
    VEYRUN_ALSO_FOR_AVX2 void sliceAndLowPass(const Chunk& chunk,
                                              const BlockSettings& settings) noexcept;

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
    // Channel 0 of the filter serves the even channels, channel 1 the odd ones.
    StateVariableLowPass lowPassFilter;
    // Every channel's width copy is the same mono signal, so one line holds it for all.
    LinearDelayLine widthDelay;
    const float widthDelaySeconds = 0.012f;
    LinearDelayLine bendDelay;
    const float bendDepthSeconds = 0.1f;
    int sliceCounter = 0;
    bool sliceMuted = false;
    // One smoother follows every channel in turn, sample by sample.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> sliceSmoother;

    bool roomMutedForTesting = false;
    // Set by a stopped block: the next playing block starts from silence.
    bool restartOnPlay = false;

    // The design input of the low-pass coefficients now in the filter, so that a new design is
    // made only when it changes.
    float designedFilterFreq = -1.0f;

    // Per-sample values of the stretch being processed, shared by its channels.
    std::vector<float> leftMeans, rightMeans, monoMeans;
    std::vector<double> phases, triangles;
    std::vector<float> shapePreGains;
    std::vector<double> shapeGains;
    std::vector<float> gainAmounts, widthAmounts, sliceAmounts, filterAmounts;
    std::vector<float> positiveGates, negativeGates;
    std::vector<float> widthCopies, bendDelays, silence;
    // What a line gives back for the stretch: the echo's repeats, later the bent signal.
    std::vector<float> lineReads;
    // The prepared channels' pointers into the block and into the room's output.
    std::vector<float*> channelPointers;
    std::vector<const float*> roomPointers;
};
