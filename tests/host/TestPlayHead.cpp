/*
 * Reports the test-controlled transport, or no position when positions are switched off.
 */
#include "TestPlayHead.h"

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    if (!givesPosition)
        return {};

    PositionInfo info;
    info.setIsPlaying(playing);
    if (bpm.has_value())
        info.setBpm(*bpm);
    return info;
}
