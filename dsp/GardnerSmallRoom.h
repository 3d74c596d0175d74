#pragma once

#include "GardnerRoom.h"

// The small room: a plain delay at the input and two nested allpass stages, each giving an
// output tap of weight 2. The first inner allpass of each stage is modulated by the channel's
// LFO, a quarter period apart.
class GardnerSmallRoom : public GardnerRoom
{
public:
    GardnerSmallRoom();

private:
    NetworkOutput processNetwork(int channel, float input, float dry,
                                 const LfoOutput& modulation) override;
};
