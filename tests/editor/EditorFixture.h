#pragma once

#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

enum class ControlKind
{
    largeRotary,
    smallRotary,
    horizontal,
    label,
    toggle
};

// One of the editor's 40 controls as the window must show it, in the editor's child order.
struct ExpectedControl
{
    ControlKind kind;
    const char* parameterID;
    juce::Rectangle<int> bounds;
    const char* caption; // labels and toggles only
};

// A processor with its editor opened the way a host opens it, and access to the editor's
// controls through its child components.
class EditorFixture : public ::testing::Test
{
public:
    static const std::array<ExpectedControl, 40>& expectedControls();

protected:
    void TearDown() override;

    void openEditor();
    void closeEditor();

    juce::Component& control(size_t index) const;
    juce::Slider& slider(const juce::String& parameterID) const;
    juce::Label& label(const juce::String& parameterID) const;
    juce::ToggleButton& toggle(const juce::String& parameterID) const;

    juce::RangedAudioParameter& parameter(const juce::String& parameterID);
    float rawValue(const juce::String& parameterID);
    // Changes a parameter as a host does, in the parameter's own units.
    void setFromHost(const juce::String& parameterID, float value);
    // Switches a rate group's Sync so that the slider and label of the parameter are shown.
    void showRateControlsOf(const juce::String& parameterID);
    // What the parameter's label shows for its current value while its slider is dragged.
    juce::String valueText(const juce::String& parameterID);

    TBVeyrun3DAutoPannerAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

private:
    size_t indexOf(ControlKind kind, const juce::String& parameterID) const;
};
