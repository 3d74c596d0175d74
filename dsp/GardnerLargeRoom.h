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
    void processNetworkChunk(int channel, float* samples, int numSamples) override;

    // The room's output over the chunk: three taps along the network.
    static void tapOutput(const float* firstTap, const float* secondTap, const float* thirdTap,
                          float* wet, int numSamples);

    // What the chunk's stages hand on; named after the stage that gives them.
    ChunkBuffer input, firstAllpass, secondAllpass, firstNested, firstNestedInner, secondNested,
        secondNestedFirstInner, secondNestedSecondInner;
    // What an allpass or a nested stage feeds back into its own line, or into its inner chain.
    ChunkBuffer intoLine0, intoLine1, intoLine4, intoLine8, intoLine9, firstNestedFeed,
        secondNestedFeed;
};
