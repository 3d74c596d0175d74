#include "ReverbReference.h"
#include "dsp/GardnerLargeRoom.h"

#include <benchmark/benchmark.h>

namespace
{
// The large room alone, with the settings the engine hands it, on stereo blocks of 512
// samples at 48 kHz, against JUCE's reverb on the same blocks (see ReverbReference.h).
void largeRoomStereo(benchmark::State& state)
{
    GardnerLargeRoom room;
    room.prepare({bench::sampleRate, static_cast<juce::uint32>(bench::blockSize), 2});
    room.setSettings({20000.0f, 0.6f, 0.3f, 0.4f, 2.25f, 1.0f});

    juce::MidiBuffer midi;
    bench::timeAgainstReverb(state,
                             [&](juce::AudioBuffer<float>& block) { room.process(block, midi); });
}
} // namespace

BENCHMARK(largeRoomStereo)->UseManualTime()->Unit(benchmark::kMicrosecond);
