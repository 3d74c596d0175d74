#include "GardnerLargeRoom.h"

GardnerLargeRoom::GardnerLargeRoom()
    : GardnerRoom({8.0, 12.0, 4.0, 17.0, 62.0, 25.0, 31.0, 3.0, 76.0, 30.0, 24.0})
{
}

GardnerRoom::NetworkOutput GardnerLargeRoom::processNetwork(int channel, float input, float,
                                                            const LfoOutput& modulation)
{
    float s = line(0).allpass(channel, 0.3, input);
    modulate(1, modulation.value);
    s = line(1).allpass(channel, 0.3, s);

    s = line(2).delay(channel, s);
    float wet = tap(0.68, s);

    s = line(3).delay(channel, s);
    s = line(5).nestedAllpass(channel, 0.5, s,
                              [&](float v)
                              {
                                  modulate(4, modulation.quarterValue);
                                  return line(4).allpass(channel, 0.25, v);
                              });

    s = line(6).delay(channel, s);
    wet = addTap(wet, 0.28, s);

    s = line(7).delay(channel, s);
    s = line(10).nestedAllpass(channel, 0.5, s,
                               [&](float v)
                               {
                                   v = line(8).allpass(channel, 0.25, v);
                                   return line(9).allpass(channel, 0.25, v);
                               });
    wet = addTap(wet, 0.28, s);

    return {wet, s};
}
