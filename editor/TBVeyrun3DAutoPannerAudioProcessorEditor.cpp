#include "TBVeyrun3DAutoPannerAudioProcessorEditor.h"

#include "BinaryData.h"
#include "EmbeddedTypefaces.h"
#include "PngIntegrity.h"
#include "processor/ParameterConstants.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <array>
#include <limits>

namespace
{
constexpr int editorWidth = 800;
constexpr int editorHeight = 500;
constexpr float captionKerning = 0.1f;
const juce::Colour controlWhite{0xffffffff};

enum class SliderKind
{
    largeRotary,
    smallRotary,
    horizontal
};

// One row of the editor's control table: a parameter with its slider, the slider's attachment
// and the name label under it.
struct ControlRow
{
    juce::Slider& slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment;
    juce::Label& label;
    const juce::String& parameterID;
    const char* caption;
    SliderKind kind;
};

juce::Font makeCaptionFont(const juce::Typeface::Ptr& typeface, float height)
{
    juce::Font font(typeface);
    font.setHeight(height);
    font.setExtraKerningFactor(captionKerning);
    return font;
}

void configureRotarySlider(juce::Slider& slider, juce::LookAndFeel& lookAndFeel)
{
    slider.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 40, 80);
}

// Keeps the default linear horizontal style; thumb and value track are white on the slider
// itself so that they win over the look-and-feel.
void configureHorizontalSlider(juce::Slider& slider, juce::LookAndFeel& lookAndFeel)
{
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 40, 80);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setColour(juce::Slider::thumbColourId, controlWhite);
    slider.setColour(juce::Slider::trackColourId, controlWhite);
}

// Shows the control before binding it, so the attachment's first update reaches no callback.
void showAndAttachSlider(juce::Component& editor, juce::AudioProcessorValueTreeState& state,
                         const ControlRow& row)
{
    row.slider.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    editor.addAndMakeVisible(row.slider);
    row.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        state, row.parameterID, row.slider);
}

void configureCaptionLabel(juce::Label& label, const juce::String& caption, const juce::Font& font,
                           juce::LookAndFeel& lookAndFeel)
{
    label.setText(caption, juce::dontSendNotification);
    label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
    label.setHasFocusOutline(false);
    label.setEditable(true, false, false);
    label.setLookAndFeel(&lookAndFeel);
}

void configureSyncToggle(juce::ToggleButton& toggle, juce::LookAndFeel& lookAndFeel)
{
    toggle.setLookAndFeel(&lookAndFeel);
    toggle.setButtonText("Sync");
    toggle.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    toggle.setToggleable(true);
}

// Shows the tempo-locked pair of a rate group when its Sync parameter is on, else the free
// pair. The value comes from the parameter object itself: while a change made on the message
// thread is being announced, the parameter's listeners are called newest first, so the toggle's
// attachment (and through it this rule) runs before the value-tree state has copied the new
// value into its raw value.
void applySyncVisibility(juce::AudioProcessorValueTreeState& state, const juce::String& syncID,
                         juce::Component& fixedSlider, juce::Component& freeSlider,
                         juce::Component& fixedLabel, juce::Component& freeLabel)
{
    const auto& sync = *state.getParameter(syncID);
    const float value = sync.convertFrom0to1(sync.getValue());
    const bool locked = value > 0.5f;
    fixedSlider.setVisible(locked);
    freeSlider.setVisible(!locked);
    fixedLabel.setVisible(locked);
    freeLabel.setVisible(!locked);
}
} // namespace

void drawSkin(juce::Graphics& g, const void* imageData, size_t imageDataSize,
              juce::Rectangle<float> area)
{
    // JUCE's image cache keys what it decodes from memory by the data's address, so a skin
    // that is already decoded needs no second check.
    const auto cacheKey =
        static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(imageData));
    auto skin = juce::ImageCache::getFromHashCode(cacheKey);
    if (skin.isNull())
    {
        if (imageDataSize > static_cast<size_t>(std::numeric_limits<int>::max()) ||
            !isIntactPng(imageData, imageDataSize))
            return;
        skin = juce::ImageCache::getFromMemory(imageData, static_cast<int>(imageDataSize));
    }
    if (skin.isValid())
        g.drawImage(skin, area, juce::RectanglePlacement::stretchToFit, false);
}

TBVeyrun3DAutoPannerAudioProcessorEditor::TBVeyrun3DAutoPannerAudioProcessorEditor(
    TBVeyrun3DAutoPannerAudioProcessor& p, juce::AudioProcessorValueTreeState& vts)
    : juce::AudioProcessorEditor(p), valueTreeState(vts), audioProcessor(p)
{
    initializeControls();
    setSize(editorWidth, editorHeight);
}

TBVeyrun3DAutoPannerAudioProcessorEditor::~TBVeyrun3DAutoPannerAudioProcessorEditor()
{
    // The look-and-feel members die before the controls: no control may still point at one.
    for (auto* control : getChildren())
        control->setLookAndFeel(nullptr);
}

void TBVeyrun3DAutoPannerAudioProcessorEditor::paint(juce::Graphics& g)
{
    drawSkin(g, BinaryData::Veyrun_3D_Auto_Panner_Skin_png,
             static_cast<size_t>(BinaryData::Veyrun_3D_Auto_Panner_Skin_pngSize),
             getLocalBounds().toFloat());
}

void TBVeyrun3DAutoPannerAudioProcessorEditor::resized()
{
    // Fixed places that line up with the skin's discs and rings, whatever the editor's size.
    rotateFixedSlider.setBounds(55, 100, 100, 100);
    rotateFixedLabel.setBounds(56, 207, 100, 20);
    rotateFreeSlider.setBounds(55, 100, 100, 100);
    rotateFreeLabel.setBounds(56, 207, 100, 20);
    rotateSyncButton.setBounds(84, 234, 50, 20);
    shapeSlider.setBounds(155, 200, 100, 100);
    shapeLabel.setBounds(157, 308, 100, 20);
    spaceSlider.setBounds(544, 200, 100, 100);
    spaceLabel.setBounds(545, 308, 100, 20);
    echoFixedSlider.setBounds(644, 100, 100, 100);
    echoFixedLabel.setBounds(645, 207, 100, 20);
    echoFreeSlider.setBounds(644, 100, 100, 100);
    echoFreeLabel.setBounds(645, 207, 100, 20);
    echoSyncButton.setBounds(673, 234, 50, 20);
    gainColorSlider.setBounds(61, 376, 37, 37);
    gainColorLabel.setBounds(46, 414, 70, 20);
    gainMixSlider.setBounds(113, 376, 37, 37);
    gainMixLabel.setBounds(98, 414, 70, 20);
    filterFreqSlider.setBounds(208, 376, 37, 37);
    filterFreqLabel.setBounds(193, 414, 70, 20);
    filterMixSlider.setBounds(260, 376, 37, 37);
    filterMixLabel.setBounds(245, 414, 70, 20);
    widthPanSlider.setBounds(356, 376, 37, 37);
    widthPanLabel.setBounds(341, 414, 70, 20);
    widthMixSlider.setBounds(407, 376, 37, 37);
    widthMixLabel.setBounds(392, 414, 70, 20);
    bendRangeSlider.setBounds(503, 376, 37, 37);
    bendRangeLabel.setBounds(488, 414, 70, 20);
    bendMixSlider.setBounds(554, 376, 37, 37);
    bendMixLabel.setBounds(539, 414, 70, 20);
    sliceTimeSlider.setBounds(650, 376, 37, 37);
    sliceTimeLabel.setBounds(635, 414, 70, 20);
    sliceMixSlider.setBounds(701, 376, 37, 37);
    sliceMixLabel.setBounds(686, 414, 70, 20);
    inputSlider.setBounds(16, 455, 178, 15);
    inputLabel.setBounds(56, 473, 100, 20);
    mixSlider.setBounds(311, 455, 178, 15);
    mixLabel.setBounds(350, 473, 100, 20);
    outputSlider.setBounds(605, 455, 178, 15);
    outputLabel.setBounds(645, 473, 100, 20);
}

void TBVeyrun3DAutoPannerAudioProcessorEditor::initializeControls()
{
    const auto smallCaptionFont = makeCaptionFont(EmbeddedTypefaces::smallCaption(), 13.0f);
    const auto mediumCaptionFont = makeCaptionFont(EmbeddedTypefaces::mediumCaption(), 17.0f);
    const auto largeCaptionFont = makeCaptionFont(EmbeddedTypefaces::largeCaption(), 18.0f);

    namespace id = ParameterIDs;
    using Kind = SliderKind;
    const std::array<ControlRow, 19> rows{{
        {rotateFixedSlider, rotateFixedAttachment, rotateFixedLabel, id::rotateFixed, "ROTATE",
         Kind::largeRotary},
        {rotateFreeSlider, rotateFreeAttachment, rotateFreeLabel, id::rotateFree, "ROTATE",
         Kind::largeRotary},
        {shapeSlider, shapeAttachment, shapeLabel, id::shape, "SHAPE", Kind::largeRotary},
        {spaceSlider, spaceAttachment, spaceLabel, id::space, "SPACE", Kind::largeRotary},
        {echoFixedSlider, echoFixedAttachment, echoFixedLabel, id::echoFixed, "ECHO",
         Kind::largeRotary},
        {echoFreeSlider, echoFreeAttachment, echoFreeLabel, id::echoFree, "ECHO",
         Kind::largeRotary},
        {gainColorSlider, gainColorAttachment, gainColorLabel, id::gainColor, "COLOR",
         Kind::smallRotary},
        {gainMixSlider, gainMixAttachment, gainMixLabel, id::gainMix, "MIX", Kind::smallRotary},
        {filterFreqSlider, filterFreqAttachment, filterFreqLabel, id::filterFreq, "FREQ",
         Kind::smallRotary},
        {filterMixSlider, filterMixAttachment, filterMixLabel, id::filterMix, "MIX",
         Kind::smallRotary},
        {widthPanSlider, widthPanAttachment, widthPanLabel, id::widthPan, "PAN", Kind::smallRotary},
        {widthMixSlider, widthMixAttachment, widthMixLabel, id::widthMix, "MIX", Kind::smallRotary},
        {bendRangeSlider, bendRangeAttachment, bendRangeLabel, id::bendRange, "RANGE",
         Kind::smallRotary},
        {bendMixSlider, bendMixAttachment, bendMixLabel, id::bendMix, "MIX", Kind::smallRotary},
        {sliceTimeSlider, sliceTimeAttachment, sliceTimeLabel, id::sliceTime, "TIME",
         Kind::smallRotary},
        {sliceMixSlider, sliceMixAttachment, sliceMixLabel, id::sliceMix, "MIX", Kind::smallRotary},
        {inputSlider, inputAttachment, inputLabel, id::input, "IN", Kind::horizontal},
        {mixSlider, mixAttachment, mixLabel, id::mix, "MIX", Kind::horizontal},
        {outputSlider, outputAttachment, outputLabel, id::output, "OUT", Kind::horizontal},
    }};

    const auto setUpSlider = [this](const ControlRow& row)
    {
        if (row.kind == Kind::horizontal)
            configureHorizontalSlider(row.slider, horizontalSliderLookAndFeel);
        else if (row.kind == Kind::largeRotary)
            configureRotarySlider(row.slider, largeRotarySliderLookAndFeel);
        else
            configureRotarySlider(row.slider, smallRotarySliderLookAndFeel);
        showAndAttachSlider(*this, valueTreeState, row);
    };

    const auto setUpLabel = [&, this](const ControlRow& row)
    {
        if (row.kind == Kind::horizontal)
            configureCaptionLabel(row.label, row.caption, mediumCaptionFont, bigLabelLookAndFeel);
        else if (row.kind == Kind::largeRotary)
            configureCaptionLabel(row.label, row.caption, largeCaptionFont, bigLabelLookAndFeel);
        else
            configureCaptionLabel(row.label, row.caption, smallCaptionFont, smallLabelLookAndFeel);
        addAndMakeVisible(row.label);
    };

    const auto setUpRows = [&](size_t first, size_t last)
    {
        for (auto index = first; index <= last; ++index)
        {
            setUpSlider(rows[index]);
            setUpLabel(rows[index]);
        }
    };

    const auto applyRotateSync = [this]
    {
        applySyncVisibility(valueTreeState, ParameterIDs::rotateSync, rotateFixedSlider,
                            rotateFreeSlider, rotateFixedLabel, rotateFreeLabel);
    };
    const auto applyEchoSync = [this]
    {
        applySyncVisibility(valueTreeState, ParameterIDs::echoSync, echoFixedSlider, echoFreeSlider,
                            echoFixedLabel, echoFreeLabel);
    };

    // Each toggle comes after the four rate controls it switches; this order is also the
    // editor's child order.
    setUpRows(0, 1);
    configureSyncToggle(rotateSyncButton, syncButtonLookAndFeel);
    addAndMakeVisible(rotateSyncButton);
    rotateSyncAttachment =
        std::make_unique<ButtonAttachment>(valueTreeState, id::rotateSync, rotateSyncButton);
    applyRotateSync();
    rotateSyncButton.onStateChange = applyRotateSync;

    setUpRows(2, 5);
    configureSyncToggle(echoSyncButton, syncButtonLookAndFeel);
    addAndMakeVisible(echoSyncButton);
    echoSyncAttachment =
        std::make_unique<ButtonAttachment>(valueTreeState, id::echoSync, echoSyncButton);
    applyEchoSync();
    echoSyncButton.onStateChange = applyEchoSync;

    setUpRows(6, 18);
}
