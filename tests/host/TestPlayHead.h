#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// A transport the test host controls: tempo, playing or stopped, or no position at all.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    std::optional<double> bpm = 120.0;
    bool playing = true;
    bool givesPosition = true;
};
