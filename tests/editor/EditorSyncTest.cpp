/*
 * Checks that each Sync toggle chooses which pair of a rate group is shown, the tempo-locked
 * slider and label or the free ones. The editor must follow the parameter when it opens, after a
 * host change on the message thread, after automation from another thread, after a state restore
 * and after a click. showsLockedPair reads all four components and the toggle, and fails the test
 * when they disagree. The rotate and echo groups are described by the two SyncGroup constants.
 */
#include "EditorFixture.h"
#include "MessagePump.h"
#include "ParameterRecorder.h"
#include "ScreenMouse.h"

#include <thread>

namespace
{
struct SyncGroup
{
    const char* syncID;
    const char* fixedID;
    const char* freeID;
};

const SyncGroup rotateGroup{"rotateSync", "rotateFixed", "rotateFree"};
const SyncGroup echoGroup{"echoSync", "echoFixed", "echoFree"};
} // namespace

class EditorSyncTest : public EditorFixture
{
protected:
    // True when the group shows its tempo-locked pair and hides its free pair, false for the
    // opposite; fails the test when the four components disagree.
    bool showsLockedPair(const SyncGroup& group)
    {
        // The fixed slider's visibility is the reference that the label, the free pair and the
        // toggle are each compared with.
        const bool fixedShown = slider(group.fixedID).isVisible();
        EXPECT_EQ(label(group.fixedID).isVisible(), fixedShown) << group.syncID;
        EXPECT_EQ(slider(group.freeID).isVisible(), !fixedShown) << group.syncID;
        EXPECT_EQ(label(group.freeID).isVisible(), !fixedShown) << group.syncID;
        EXPECT_EQ(toggle(group.syncID).getToggleState(), fixedShown) << group.syncID;
        EXPECT_TRUE(toggle(group.syncID).isVisible()) << group.syncID;
        return fixedShown;
    }
};

TEST_F(EditorSyncTest, OpensWithEachGroupInItsParametersState)
{
    struct Case
    {
        float rotateSync, echoSync;
    };
    for (const auto& setting : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}})
    {
        SCOPED_TRACE("rotateSync " + std::to_string(setting.rotateSync) + ", echoSync " +
                     std::to_string(setting.echoSync));
        // Closing first lets every case open a fresh editor; on the first pass nothing is open and
        // closing does nothing.
        closeEditor();
        setFromHost("rotateSync", setting.rotateSync);
        setFromHost("echoSync", setting.echoSync);
        openEditor();
        EXPECT_EQ(showsLockedPair(rotateGroup), setting.rotateSync > 0.5f);
        EXPECT_EQ(showsLockedPair(echoGroup), setting.echoSync > 0.5f);
    }
}

TEST_F(EditorSyncTest, FollowsTheHostOnTheMessageThreadWhileOpen)
{
    openEditor();
    for (const auto* group : {&rotateGroup, &echoGroup})
    {
        SCOPED_TRACE(group->syncID);
        setFromHost(group->syncID, 0.0f);
        EXPECT_FALSE(showsLockedPair(*group));
        // On the message thread the change shows at once, with no message pumping before the
        // check.
        setFromHost(group->syncID, 1.0f);
        EXPECT_TRUE(showsLockedPair(*group));
    }
}

TEST_F(EditorSyncTest, FollowsAutomationFromAnotherThreadWhileOpen)
{
    openEditor();
    // The thread is joined before pumping, so the parameter has changed and only the editor's
    // queued update is still pending.
    std::thread audioThread([this] { setFromHost("echoSync", 0.0f); });
    audioThread.join();

    pumpMessagesUntil([this] { return !slider("echoFixed").isVisible(); });
    EXPECT_FALSE(showsLockedPair(echoGroup));
    // The rotate group keeps its locked pair, so only the changed group moved.
    EXPECT_TRUE(showsLockedPair(rotateGroup));
}

TEST_F(EditorSyncTest, FollowsARestoredStateWhileOpen)
{
    setFromHost("rotateSync", 0.0f);
    juce::MemoryBlock freeRotation;
    processor.getStateInformation(freeRotation);
    setFromHost("rotateSync", 1.0f);

    openEditor();
    ASSERT_TRUE(showsLockedPair(rotateGroup));
    // The restored state has rotateSync at 0, saved before it was set back to 1.
    processor.setStateInformation(freeRotation.getData(), static_cast<int>(freeRotation.getSize()));
    EXPECT_FALSE(showsLockedPair(rotateGroup));
}

TEST_F(EditorSyncTest, ClickSwitchesThePairWithinTheClickAsOneGesture)
{
    ASSERT_TRUE(ScreenMouse::displayAvailable()) << "needs a display: run under xvfb-run -a";
    openEditor();
    ScreenMouse mouse(*editor);

    for (const auto* group : {&rotateGroup, &echoGroup})
    {
        SCOPED_TRACE(group->syncID);
        // Groups open locked, so the first click unlocks and the second locks again.
        for (const bool expectLocked : {false, true})
        {
            // A new recorder for each click, so its events belong to that click only.
            ParameterRecorder recorder(parameter(group->syncID));
            mouse.click(toggle(group->syncID));

            const float written = expectLocked ? 1.0f : 0.0f;
            // A single begin, value and end: the click writes the toggle as one gesture.
            EXPECT_EQ(recorder.events,
                      juce::StringArray(juce::String("begin"), "value " + juce::String(written),
                                        juce::String("end")));
            EXPECT_FLOAT_EQ(rawValue(group->syncID), written);
            EXPECT_EQ(showsLockedPair(*group), expectLocked);
            mouse.pause();
        }
    }
}

TEST_F(EditorSyncTest, HoverAndUnreleasedPressChangeNothing)
{
    ASSERT_TRUE(ScreenMouse::displayAvailable()) << "needs a display: run under xvfb-run -a";
    openEditor();
    ScreenMouse mouse(*editor);
    auto& rotateSync = toggle("rotateSync");
    ParameterRecorder recorder(parameter("rotateSync"));

    mouse.moveTo(rotateSync);
    EXPECT_TRUE(showsLockedPair(rotateGroup));
    mouse.press(rotateSync);
    EXPECT_TRUE(showsLockedPair(rotateGroup));
    // Letting go away from the toggle is no click.
    mouse.releaseAt({400.0f, 20.0f});
    EXPECT_TRUE(showsLockedPair(rotateGroup));
    // No begin, value or end was recorded.
    EXPECT_TRUE(recorder.events.isEmpty());
}
