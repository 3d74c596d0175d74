#pragma once

#include "GardnerRoom.h"

// The medium room: a nested stage of two allpasses, plain delays and an allpass, then the
// block's input enters a second time, ahead of a second nested stage; three output taps of
// equal weight. The second inner allpass of the first stage and the lone allpass are
// modulated by the channel's LFO, a quarter period apart.
class GardnerMediumRoom : public GardnerRoom
{
public:
    GardnerMediumRoom();

private:
    NetworkOutput processNetwork(int channel, float input, float dry,
                                 const LfoOutput& modulation) override;
};
