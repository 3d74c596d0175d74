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
};
