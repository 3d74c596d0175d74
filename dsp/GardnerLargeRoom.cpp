#include "GardnerLargeRoom.h"

GardnerLargeRoom::GardnerLargeRoom()
    : GardnerRoom({8.0, 12.0, 4.0, 17.0, 62.0, 25.0, 31.0, 3.0, 76.0, 30.0, 24.0})
{
}

// The network a sample at a time, for rooms whose lines are too short for chunks.
GardnerRoom::NetworkOutput GardnerLargeRoom::processNetwork(int channel, float input, float,
                                                            const LfoOutput& modulation)
{
    float s = line(0).allpass(channel, 0.3, input);
    modulate(channel, 1, modulation.value);
    s = line(1).allpass(channel, 0.3, s);

    s = line(2).delay(channel, s);
    float wet = tap(0.68, s);

    s = line(3).delay(channel, s);
    s = line(5).nestedAllpass(channel, 0.5, s,
                              [&](float v)
                              {
                                  modulate(channel, 4, modulation.quarterValue);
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

// The same network a chunk at a time, stage by stage.
void GardnerLargeRoom::processNetworkChunk(int channel, float* samples, int numSamples)
{
    const int n = numSamples;

    // What every line gives over the chunk, before any of them takes the chunk's samples.
    const float* line0 = readLine(0, channel, n);
    const float* line1 = readModulatedLine(1, channel, Modulation::byValue, n);
    const float* line2 = readLine(2, channel, n);
    const float* line3 = readLine(3, channel, n);
    const float* line4 = readModulatedLine(4, channel, Modulation::byQuarterValue, n);
    const float* line5 = readLine(5, channel, n);
    const float* line6 = readLine(6, channel, n);
    const float* line7 = readLine(7, channel, n);
    const float* line8 = readLine(8, channel, n);
    const float* line9 = readLine(9, channel, n);
    const float* line10 = readLine(10, channel, n);

    // The second nested stage hears only lines 7 and 10, so the loop end is known before the
    // chunk enters the network, and with it the feedback that each input sample receives.
    RoomDelayLine::nestedAllpass(0.5, line7, line10, secondNested.data(), secondNestedFeed.data(),
                                 n);
    feedBack(channel, samples, secondNested.data(), input.data(), n);
    tapOutput(line2, line6, secondNested.data(), samples, n);

    // Two allpasses in series; the plain delays 2 and 3 follow.
    RoomDelayLine::allpass(0.3, input.data(), line0, firstAllpass.data(), intoLine0.data(), n);
    RoomDelayLine::allpass(0.3, firstAllpass.data(), line1, secondAllpass.data(), intoLine1.data(),
                           n);

    // The first nested stage, with line 4 inside it; the plain delays 6 and 7 follow.
    RoomDelayLine::nestedAllpass(0.5, line3, line5, firstNested.data(), firstNestedFeed.data(), n);
    RoomDelayLine::allpass(0.25, firstNestedFeed.data(), line4, firstNestedInner.data(),
                           intoLine4.data(), n);

    // The inside of the second nested stage: lines 8 and 9 in series.
    RoomDelayLine::allpass(0.25, secondNestedFeed.data(), line8, secondNestedFirstInner.data(),
                           intoLine8.data(), n);
    RoomDelayLine::allpass(0.25, secondNestedFirstInner.data(), line9,
                           secondNestedSecondInner.data(), intoLine9.data(), n);

    writeLine(0, channel, intoLine0.data(), n);
    writeLine(1, channel, intoLine1.data(), n);
    writeLine(2, channel, secondAllpass.data(), n);
    writeLine(3, channel, line2, n);
    writeLine(4, channel, intoLine4.data(), n);
    writeLine(5, channel, firstNestedInner.data(), n);
    writeLine(6, channel, firstNested.data(), n);
    writeLine(7, channel, line6, n);
    writeLine(8, channel, intoLine8.data(), n);
    writeLine(9, channel, intoLine9.data(), n);
    writeLine(10, channel, secondNestedSecondInner.data(), n);
}

void GardnerLargeRoom::tapOutput(const float* firstTap, const float* secondTap,
                                 const float* thirdTap, float* wet, int numSamples)
{
    for (int n = 0; n < numSamples; ++n)
        wet[n] = addTap(addTap(tap(0.68, firstTap[n]), 0.28, secondTap[n]), 0.28, thirdTap[n]);
}
