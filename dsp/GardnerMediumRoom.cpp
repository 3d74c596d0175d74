#include "GardnerMediumRoom.h"

GardnerMediumRoom::GardnerMediumRoom()
    : GardnerRoom({8.3, 22.0, 4.7, 5.0, 30.0, 67.0, 15.0, 9.8, 29.2, 108.0})
{
}

GardnerRoom::NetworkOutput GardnerMediumRoom::processNetwork(int channel, float input, float dry,
                                                             const LfoOutput& modulation)
{
    float s = line(2).nestedAllpass(channel, 0.3, input,
                                    [&](float v)
                                    {
                                        v = line(0).allpass(channel, 0.7, v);
                                        modulate(channel, 1, modulation.value);
                                        return line(1).allpass(channel, 0.5, v);
                                    });
    float wet = tap(1.0, s);

    s = line(3).delay(channel, s);
    modulate(channel, 4, modulation.quarterValue);
    s = line(4).allpass(channel, 0.5, s);

    s = line(5).delay(channel, s);
    wet = addTap(wet, 1.0, s);

    // The input re-enters here without the feedback, so the second stage always hears it,
    // even when the path through line 6 is cut.
    s = line(6).delay(channel, s);
    s = s * getSettings().feedbackGain + dry;

    s = line(7).nestedAllpass(channel, 0.3, s,
                              [&](float v) { return line(8).allpass(channel, 0.6, v); });
    wet = addTap(wet, 1.0, s);

    s = line(9).delay(channel, s);
    return {wet, s};
}
