#include "AllocationCounter.h"
#include "MessagePump.h"
#include "TestPlayHead.h"
#include "TestSignals.h"
#include "TolerantXErrors.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// One processor used from the threads a host uses at once: an audio thread that processes
// block after block without pause, a second thread that saves and restores states and moves
// parameters, and the message thread that opens, paints and closes the editor. Built with
// ThreadSanitizer, this is where a data race between them shows up; in every build, the audio
// thread keeps producing bounded samples and takes nothing from the heap meanwhile.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

// Each thread goes on for at least this long, and at least these many rounds, so that every
// kind of work overlaps the others many times even where a sanitizer slows one of them down.
constexpr juce::uint32 minimumMilliseconds = 3000;
constexpr int minimumBlocks = 200;
constexpr int minimumStateRounds = 50;
constexpr int minimumEditorOpenings = 5;
// Each wait pumps the messages for at most two seconds.
constexpr int maximumPaintWaits = 5;

// Stands in for the host's window around the plug-in's view, and notes each time it has been
// painted, which is after the editor inside it has painted itself.
class HostWindow : public juce::Component
{
public:
    void paintOverChildren(juce::Graphics&) override { ++paints; }

    int paints = 0;
};

// Everything the threads share. It lives on the heap: the ThreadSanitizer runtime used here
// does not see races on the main thread's stack.
struct SharedSession
{
    TBVeyrun3DAutoPannerAudioProcessor processor;
    TestPlayHead playHead;
    std::vector<juce::AudioBuffer<float>> noise;

    // Read and written relaxed: the test's own bookkeeping must not order the threads' work,
    // or it would hide a race between them from ThreadSanitizer.
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> stateRounds{0};

    // Written by the audio thread alone, read after it has been joined.
    int blocksOutOfBounds = 0;
    long allocations = 0;
};

void runAudioThread(SharedSession& session)
{
    juce::AudioBuffer<float> block(numChannels, blockSize);
    juce::MidiBuffer midi;
    for (size_t index = 0; !session.stop.load(std::memory_order_relaxed); ++index)
    {
        const auto& source = session.noise[index % session.noise.size()];
        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom(channel, 0, source, channel, 0, blockSize);

        const AllocationCounter counter;
        session.processor.processBlock(block, midi);
        session.allocations += counter.getCount();

        if (!TestSignals::allFiniteWithin(block, 1.0f))
            ++session.blocksOutOfBounds;
        session.blocks.fetch_add(1, std::memory_order_relaxed);
    }
}

// Moves a few parameters as automation does, saves the state into one of four slots and
// restores one of them, round after round.
void runStateThread(SharedSession& session)
{
    auto& processor = session.processor;
    juce::Random random(13);
    const auto& parameters = processor.getParameters();
    std::array<juce::MemoryBlock, 4> slots;
    while (!session.stop.load(std::memory_order_relaxed))
    {
        for (int change = 0; change < 4; ++change)
            parameters[random.nextInt(parameters.size())]->setValueNotifyingHost(
                random.nextFloat());

        processor.getStateInformation(slots[static_cast<size_t>(random.nextInt(4))]);
        const auto& restored = slots[static_cast<size_t>(random.nextInt(4))];
        if (!restored.isEmpty())
            processor.setStateInformation(restored.getData(), static_cast<int>(restored.getSize()));
        session.stateRounds.fetch_add(1, std::memory_order_relaxed);
    }
}

// Opens the editor in a window on the display, waits until it has been painted, lets the
// messages that the other threads cause reach it for a moment, and closes it as a plug-in
// client does. Returns whether it was painted.
bool openPaintAndClose(TBVeyrun3DAutoPannerAudioProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;

    HostWindow window;
    window.setSize(editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible(*editor);
    window.addToDesktop(0);
    window.setVisible(true);
    window.repaint();
    // Two busy threads beside it, and a sanitizer, may keep the first paint waiting for a
    // while on a small machine.
    for (int wait = 0; wait < maximumPaintWaits && window.paints == 0; ++wait)
        pumpMessagesUntil([&window] { return window.paints > 0; });
    const bool painted = window.paints > 0;
    const auto settled = juce::Time::getMillisecondCounter() + 50;
    pumpMessagesUntil([settled] { return juce::Time::getMillisecondCounter() >= settled; });

    window.removeFromDesktop();
    window.removeChildComponent(editor.get());
    processor.editorBeingDeleted(editor.get());
    editor.reset();
    return painted;
}
} // namespace

TEST(HostThreadsTest, ProcessingStatesParametersAndTheEditorRunTogether)
{
    ASSERT_NE(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "needs a display: run under xvfb-run -a";
    tolerateXErrors();

    auto session = std::make_unique<SharedSession>();
    auto& processor = session->processor;
    ASSERT_TRUE(processor.setBusesLayout(
        {{juce::AudioChannelSet::stereo()}, {juce::AudioChannelSet::stereo()}}));
    session->playHead.playing = true;
    processor.setPlayHead(&session->playHead);
    processor.prepareToPlay(sampleRate, blockSize);
    for (int seed = 1; seed <= 8; ++seed)
        session->noise.push_back(TestSignals::makeNoise(numChannels, blockSize, seed));

    std::thread audioThread(runAudioThread, std::ref(*session));
    std::thread stateThread(runStateThread, std::ref(*session));

    const auto start = juce::Time::getMillisecondCounter();
    int openings = 0;
    int unpainted = 0;
    while (juce::Time::getMillisecondCounter() - start < minimumMilliseconds ||
           openings < minimumEditorOpenings ||
           session->blocks.load(std::memory_order_relaxed) < minimumBlocks ||
           session->stateRounds.load(std::memory_order_relaxed) < minimumStateRounds)
    {
        if (!openPaintAndClose(processor))
            ++unpainted;
        ++openings;
    }

    session->stop = true;
    audioThread.join();
    stateThread.join();
    deliverPendingMessages();

    EXPECT_EQ(unpainted, 0) << "of " << openings << " openings";
    EXPECT_EQ(session->blocksOutOfBounds, 0) << "of " << session->blocks.load() << " blocks";
    EXPECT_EQ(session->allocations, 0);
    EXPECT_EQ(processor.getActiveEditor(), nullptr);
}
