#pragma once

#include "GardnerRoom.h"

// The large room: two allpasses in series, plain delays and two nested allpass stages, with
// three output taps. The second allpass and the inner allpass of the first nested stage are
// modulated by the channel's LFO, a quarter period apart.
class GardnerLargeRoom : public GardnerRoom
{
public:
    GardnerLargeRoom();

private:
    NetworkOutput processNetwork(int channel, float input, float dry,
                                 const LfoOutput& modulation) override;

    bool hasChunkNetwork() const noexcept override { return true; }
    const float* startNetworkChunk(int channel, int numSamples) override;
    void finishNetworkChunk(int channel, const float* input, float* samples,
                            int numSamples) override;

    // The room's output over the chunk: three taps along the network.
    static void tapOutput(const float* firstTap, const float* secondTap, const float* thirdTap,
                          float* wet, int numSamples);

    // What the chunk's stages hand on; named after the stage that gives them. The second
    // nested stage runs in the chunk's first part, and keeps what it gave for each channel.
    ChunkBuffer firstAllpass, secondAllpass, firstNested, firstNestedInner, secondNestedFirstInner,
        secondNestedSecondInner;
    std::array<ChunkBuffer, maximumChannels> secondNested, secondNestedFeed;
    // What an allpass or a nested stage feeds back into its own line, or into its inner chain.
    ChunkBuffer intoLine0, intoLine1, intoLine4, intoLine8, intoLine9, firstNestedFeed;
};
