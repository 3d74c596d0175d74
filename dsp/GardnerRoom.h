#pragma once

#include "FeedbackLowPass.h"
#include "LFO.h"
#include "ReverbProcessorBase.h"
#include "RoomDelayLine.h"

#include <array>
#include <vector>

// What every Gardner room shares around its own network: the settings, the delay lines and
// their per-channel delay set-up, the per-channel LFOs that move the modulated lines, and the
// feedback path through a low-pass back into the next input sample. A room supplies its line
// times and the network that runs on one sample of one channel. It may also supply the same
// network over a chunk of samples, several times faster, which then runs wherever the lines
// are long enough for chunks.
//
// One or two channels are handled; channel 1 lags channel 0 by 23 samples in every line.
// Sample by sample, the channels are processed one after the other, each over the whole block.
// In chunks, both channels take each chunk together.
class GardnerRoom : public ReverbProcessorBase
{
public:
    static constexpr int maximumChannels = 2;

    void prepare(const juce::dsp::ProcessSpec& spec) override;

    // Channels the room was not prepared for (or beyond the second) have no state and come
    // back silent.
    void process(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // Returns the room to silence as a freshly prepared one: the delay lines, the low-pass
    // state and the feedback that each channel's next input receives are cleared, and the
    // LFOs restart their phase. Takes constant time (the lines forget rather than clear).
    void reset() override;

    const ReverbSettings& getSettings() const override { return settings; }

    // Stores the settings with `size` replaced by 1.5 x size + 0.25. Settings equal to the
    // stored ones change nothing, so handing back what getSettings returns is harmless.
    void setSettings(const ReverbSettings& newSettings) override;

    int getNumLines() const noexcept { return static_cast<int>(lines.size()); }

    // How long the output takes, after the input stops, to fall to the loudest input divided
    // by `fall`, at the stored settings and the prepared rate: whole trips round the feedback
    // loop, each one weakened by the feedback gain.
    double getDecaySeconds(double fall) const noexcept;

    // The delay in samples that a line holds now: after a block, the last channel's, and for
    // a modulated line its last modulated value.
    float getLineDelay(int lineIndex) const;

protected:
    // The nominal time of every line in milliseconds, in the order the room numbers them.
    explicit GardnerRoom(std::vector<double> lineMilliseconds);

    struct NetworkOutput
    {
        float wet;     // the room's output sample
        float loopEnd; // what the feedback path takes, before its gain
    };

    // One sample of the room's network on one channel. `input` already holds the channel's
    // feedback; `dry` is the block's sample as it arrived.
    virtual NetworkOutput processNetwork(int channel, float input, float dry,
                                         const LfoOutput& modulation) = 0;

    RoomDelayLine& line(int lineIndex) { return lines[static_cast<size_t>(lineIndex)]; }

    // Moves a modulated line around the channel's base delay. A result below zero cannot be
    // a delay, so the line keeps its previous one.
    void modulate(int channel, int lineIndex, double lfoValue);

    // Tap weights are double constants; the weighted sample is rounded to float when stored.
    static float tap(double weight, float sample) { return static_cast<float>(weight * sample); }
    static float addTap(float sum, double weight, float sample)
    {
        return static_cast<float>(sum + weight * sample);
    }

    // ---- The network over a chunk of samples ----
    //
    // No line is shorter than the chunk, so nothing the chunk writes into a line is read back
    // within it: the network can read every line over the chunk first, run each of its stages
    // over the whole chunk, and write every line at the end. Only the feedback path must run
    // sample by sample, and it can, because the network's end hears nothing but its lines.
    static constexpr int maximumChunkLength = 256;
    using ChunkBuffer = std::array<float, maximumChunkLength>;

    // Whether the room runs its network in chunks, by the pair below; if not, it runs sample
    // by sample.
    virtual bool hasChunkNetwork() const noexcept { return false; }

    // The room's network over a chunk of one channel, in two parts around the feedback path.
    // The first reads every line and returns the chunk's loop end, which the network's end
    // works out from its lines alone. The feedback path then gives each input sample, for
    // every channel, and the second part runs the rest of the network: `input` holds the
    // chunk's input with its feedback, and `samples` receives the room's output.
    virtual const float* startNetworkChunk(int /*channel*/, int /*numSamples*/) { return nullptr; }
    virtual void finishNetworkChunk(int /*channel*/, const float* /*input*/, float* /*samples*/,
                                    int /*numSamples*/)
    {
    }

    enum class Modulation
    {
        byValue,
        byQuarterValue
    };

    // What a line gives over the chunk: at the channel's base delay, or moved by the channel's
    // LFO as modulate() moves it. It stays at hand as delayed() until the line is read again
    // on the channel.
    const float* readLine(int lineIndex, int channel, int numSamples);
    const float* readModulatedLine(int lineIndex, int channel, Modulation modulation,
                                   int numSamples);
    const float* delayed(int lineIndex, int channel) const;
    void writeLine(int lineIndex, int channel, const float* samples, int numSamples);

private:
    void processChannel(int channel, float* samples, int numSamples);
    void processInChunks(juce::AudioBuffer<float>& buffer, int numChannels, int chunkLength);
    void feedBack(float* const* dry, const float* const* loopEnds, int numChannels, int numSamples);
    int longestChunk(int numChannels) const;
    void renderModulation(int channel, int numSamples);
    void modulatedDelays(int lineIndex, int channel, Modulation modulation, float* delays,
                         int numSamples) const;
    void followModulationRate(int channel);
    void setBaseDelays(int channel, float msFactor);
    void setLineDelays(int channel);
    float baseDelay(size_t lineIndex, float msFactor, double offset) const noexcept;

    ReverbSettings settings;
    std::vector<RoomDelayLine> lines;
    FeedbackLowPass lowpass;
    LfoSettings lfoSettings;
    LfoOutput lfoOutput;
    std::vector<LFO> lfos;
    std::array<float, maximumChannels> channelFeedback{};
    std::array<float, maximumChannels> channelOffset{0.0f, 23.0f};
    int sampleRate = 44100;

    std::vector<double> lineMilliseconds;
    std::array<std::vector<float>, maximumChannels> baseDelays; // per channel, per line

    // The chunk being processed: the LFO of the channel at hand, what each line gave, and the
    // network's input with the feedback.
    struct ChunkLfo
    {
        std::array<double, maximumChunkLength> phases, values, quarterPhases, quarterValues;
    };
    ChunkLfo chunkLfo;
    ChunkBuffer modulatedLineDelays;
    std::array<std::vector<ChunkBuffer>, maximumChannels> delayedChunks; // per channel, per line
    std::array<ChunkBuffer, maximumChannels> chunkInput;
};
