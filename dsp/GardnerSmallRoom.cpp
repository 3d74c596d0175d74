/*
 * Runs the small room's network on one sample of one channel: a plain delay, then two nested
 * allpass stages in series. Each stage's output adds a tap of weight 2 to the wet sum, and the
 * second stage's output is also the loop end that the feedback path takes.
 */
#include "GardnerSmallRoom.h"

GardnerSmallRoom::GardnerSmallRoom() : GardnerRoom({24.0, 22.0, 8.3, 4.7, 30.0, 36.0}) {}

GardnerRoom::NetworkOutput GardnerSmallRoom::processNetwork(int channel, float input, float,
                                                            const LfoOutput& modulation)
{
    float s = line(0).delay(channel, input);

    s = line(3).nestedAllpass(channel, 0.3, s,
                              [&](float v)
                              {
                                  modulate(channel, 1, modulation.value);
                                  v = line(1).allpass(channel, 0.4, v);
                                  return line(2).allpass(channel, 0.6, v);
                              });
    float wet = tap(2.0, s);

    s = line(5).nestedAllpass(channel, 0.1, s,
                              [&](float v)
                              {
                                  modulate(channel, 4, modulation.quarterValue);
                                  return line(4).allpass(channel, 0.4, v);
                              });
    wet = addTap(wet, 2.0, s);

    return {wet, s};
}
