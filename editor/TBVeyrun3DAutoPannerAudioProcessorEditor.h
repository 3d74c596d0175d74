#pragma once

#include "EditorLabelLookAndFeel.h"
#include "EditorSliderLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TBVeyrun3DAutoPannerAudioProcessor;

// Draws the PNG-encoded skin image stretched over `area`. Bytes that are not an intact PNG
// draw nothing, so a damaged skin leaves the controls usable over a blank window.
void drawSkin(juce::Graphics& g, const void* imageData, size_t imageDataSize,
              juce::Rectangle<float> area);

// The plug-in's fixed 800 by 500 window: the skin image with 19 sliders, their 19 name labels
// and the two "Sync" toggles, all bound to the processor's parameters.
class TBVeyrun3DAutoPannerAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    // Keeps V4's rotary drawing; with transparent arcs only the thumb shows over the skin's disc.
    class LargeRotarySliderLookAndFeel : public EditorSliderLookAndFeel
    {
    public:
        LargeRotarySliderLookAndFeel();
    };

    // A white pointer with rounded ends and nothing else: the knob's body and ring are the
    // skin's.
    class SmallRotarySliderLookAndFeel : public EditorSliderLookAndFeel
    {
    public:
        SmallRotarySliderLookAndFeel();

        void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                              float sliderPosProportional, float rotaryStartAngle,
                              float rotaryEndAngle, juce::Slider& slider) override;
    };

    // V4's linear drawing with a thin 2-pixel track and a 15-pixel thumb.
    class HorizontalSliderLookAndFeel : public EditorSliderLookAndFeel
    {
    public:
        HorizontalSliderLookAndFeel();

        void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                              float sliderPos, float minSliderPos, float maxSliderPos,
                              juce::Slider::SliderStyle style, juce::Slider& slider) override;
        int getSliderThumbRadius(juce::Slider& slider) override;
    };

    // A small ring at the left, filled when on, and a DM Sans caption that is white when on and
    // grey when off.
    class SyncButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        SyncButtonLookAndFeel();

        void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                              bool shouldDrawButtonAsHighlighted,
                              bool shouldDrawButtonAsDown) override;
        void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w,
                         float h, bool ticked, bool isEnabled, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    };

    // White caption text with no background and no outline, also while the label is edited.
    class BigLabelLookAndFeel : public EditorLabelLookAndFeel
    {
    public:
        BigLabelLookAndFeel();
    };

    class SmallLabelLookAndFeel : public EditorLabelLookAndFeel
    {
    public:
        SmallLabelLookAndFeel();
    };

    TBVeyrun3DAutoPannerAudioProcessorEditor(TBVeyrun3DAutoPannerAudioProcessor& p,
                                             juce::AudioProcessorValueTreeState& vts);
    ~TBVeyrun3DAutoPannerAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void initializeControls();

    juce::Slider rotateFixedSlider, rotateFreeSlider, shapeSlider, spaceSlider, echoFixedSlider,
        echoFreeSlider, gainColorSlider, gainMixSlider, filterFreqSlider, filterMixSlider,
        widthPanSlider, widthMixSlider, bendRangeSlider, bendMixSlider, sliceTimeSlider,
        sliceMixSlider, inputSlider, mixSlider, outputSlider;

    std::unique_ptr<SliderAttachment> rotateFixedAttachment, rotateFreeAttachment, shapeAttachment,
        spaceAttachment, echoFixedAttachment, echoFreeAttachment, gainColorAttachment,
        gainMixAttachment, filterFreqAttachment, filterMixAttachment, widthPanAttachment,
        widthMixAttachment, bendRangeAttachment, bendMixAttachment, sliceTimeAttachment,
        sliceMixAttachment, inputAttachment, mixAttachment, outputAttachment;

    juce::ToggleButton rotateSyncButton, echoSyncButton;

    std::unique_ptr<ButtonAttachment> rotateSyncAttachment, echoSyncAttachment;

    juce::Label rotateFixedLabel, rotateFreeLabel, shapeLabel, spaceLabel, echoFixedLabel,
        echoFreeLabel, gainColorLabel, gainMixLabel, filterFreqLabel, filterMixLabel, widthPanLabel,
        widthMixLabel, bendRangeLabel, bendMixLabel, sliceTimeLabel, sliceMixLabel, inputLabel,
        mixLabel, outputLabel;

    juce::AudioProcessorValueTreeState& valueTreeState;
    // The editor reaches the parameters only through valueTreeState; it never calls the
    // processor.
    [[maybe_unused]] TBVeyrun3DAutoPannerAudioProcessor& audioProcessor;

    LargeRotarySliderLookAndFeel largeRotarySliderLookAndFeel;
    SmallRotarySliderLookAndFeel smallRotarySliderLookAndFeel;
    HorizontalSliderLookAndFeel horizontalSliderLookAndFeel;
    SyncButtonLookAndFeel syncButtonLookAndFeel;
    BigLabelLookAndFeel bigLabelLookAndFeel;
    SmallLabelLookAndFeel smallLabelLookAndFeel;

    const juce::StringArray syncDivisionNames{"1/64 T", "1/64",   "1/64 D", "1/32 T", "1/32",
                                              "1/32 D", "1/16 T", "1/16",   "1/16 D", "1/8 T",
                                              "1/8",    "1/8 D",  "1/4 T",  "1/4",    "1/4 D",
                                              "1/2 T",  "1/2",    "1/2 D",  "1 BAR",  "2 BARS"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TBVeyrun3DAutoPannerAudioProcessorEditor)
};
