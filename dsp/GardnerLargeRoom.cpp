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

// The same network a chunk at a time, stage by stage: first what every line gives over the
// chunk, before any of them takes the chunk's samples, and the loop end.
const float* GardnerLargeRoom::startNetworkChunk(int channel, int numSamples)
{
    const int n = numSamples;
    readLine(0, channel, n);
    readModulatedLine(1, channel, Modulation::byValue, n);
    for (const int line : {2, 3})
        readLine(line, channel, n);
    readModulatedLine(4, channel, Modulation::byQuarterValue, n);
    for (const int line : {5, 6, 7, 8, 9, 10})
        readLine(line, channel, n);

    // The second nested stage hears only lines 7 and 10, so the loop end is known before the
    // chunk enters the network, and with it the feedback that each input sample receives.
    const auto index = static_cast<size_t>(channel);
    RoomDelayLine::nestedAllpass(0.5, delayed(7, channel), delayed(10, channel),
                                 secondNested[index].data(), secondNestedFeed[index].data(), n);
    return secondNested[index].data();
}

// Then the network from its input on.
void GardnerLargeRoom::finishNetworkChunk(int channel, const float* input, float* samples,
                                          int numSamples)
{
    const int n = numSamples;
    const auto line = [channel, this](int lineIndex) { return delayed(lineIndex, channel); };
    const auto index = static_cast<size_t>(channel);
    tapOutput(line(2), line(6), secondNested[index].data(), samples, n);

    // Two allpasses in series; the plain delays 2 and 3 follow.
    RoomDelayLine::allpass(0.3, input, line(0), firstAllpass.data(), intoLine0.data(), n);
    RoomDelayLine::allpass(0.3, firstAllpass.data(), line(1), secondAllpass.data(),
                           intoLine1.data(), n);

    // The first nested stage, with line 4 inside it; the plain delays 6 and 7 follow.
    RoomDelayLine::nestedAllpass(0.5, line(3), line(5), firstNested.data(), firstNestedFeed.data(),
                                 n);
    RoomDelayLine::allpass(0.25, firstNestedFeed.data(), line(4), firstNestedInner.data(),
                           intoLine4.data(), n);

    // The inside of the second nested stage: lines 8 and 9 in series.
    RoomDelayLine::allpass(0.25, secondNestedFeed[index].data(), line(8),
                           secondNestedFirstInner.data(), intoLine8.data(), n);
    RoomDelayLine::allpass(0.25, secondNestedFirstInner.data(), line(9),
                           secondNestedSecondInner.data(), intoLine9.data(), n);

    writeLine(0, channel, intoLine0.data(), n);
    writeLine(1, channel, intoLine1.data(), n);
    writeLine(2, channel, secondAllpass.data(), n);
    writeLine(3, channel, line(2), n);
    writeLine(4, channel, intoLine4.data(), n);
    writeLine(5, channel, firstNestedInner.data(), n);
    writeLine(6, channel, firstNested.data(), n);
    writeLine(7, channel, line(6), n);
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
