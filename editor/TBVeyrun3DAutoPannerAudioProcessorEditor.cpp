#include "TBVeyrun3DAutoPannerAudioProcessorEditor.h"

#include "BinaryData.h"
#include "EmbeddedTypefaces.h"
#include "PngIntegrity.h"
#include "ValueText.h"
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
// and the name label under it, and how the label shows and reads the parameter's value.
struct ControlRow
{
    juce::Slider& slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment;
    juce::Label& label;
    const ParameterText& text;
    SliderKind kind;
};

const ParameterText& textOf(const juce::String& parameterID)
{
    const auto* text = findParameterText(parameterID);
    jassert(text != nullptr);
    return *text;
}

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
        state, row.text.parameterID, row.slider);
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

// The parameter's value as the label writes it. The value is the parameter's raw value, one
// atomic load, never the slider's: other threads write it at any time.
juce::String valueTextOf(juce::AudioProcessorValueTreeState& state, const ParameterText& text,
                         const juce::StringArray& divisionNames)
{
    const float value = state.getRawParameterValue(text.parameterID)->load();
    return formatValueText(text.parameterID, value, divisionNames);
}

void showCaption(const ControlRow& row)
{
    row.label.setText(row.text.caption, juce::dontSendNotification);
}

// The label's editor opens on the value text, selected, so that typing replaces it.
void fillEditor(juce::Label& label, const juce::String& valueText)
{
    if (auto* editor = label.getCurrentTextEditor())
    {
        editor->setText(valueText);
        editor->setHighlightedRegion({0, valueText.length()});
    }
}

// A typed value is rounded to the parameter's step and clamped into its range, and set at once,
// without a gesture.
void setTypedValue(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   float value)
{
    auto& parameter = *state.getParameter(parameterID);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
}

// The caption itself is no entry. A text that reads as not-a-number sets nothing, but is taken
// like any other entry: the caption comes back.
void acceptTypedNumber(juce::AudioProcessorValueTreeState& state,
                       const juce::StringArray& divisionNames, const ControlRow& row)
{
    const auto typed = row.label.getText();
    if (typed == row.text.caption)
        return;
    // The value text is rounded for display (4995 ms shows as 4.99 s), so confirming it
    // untouched must not move the parameter; a label whose window lacks the keyboard focus
    // confirms as soon as it opens.
    const bool untouched = typed == valueTextOf(state, row.text, divisionNames);
    if (!untouched)
        if (const auto value = readTypedNumber(typed, row.text.rule))
            setTypedValue(state, row.text.parameterID, *value);
    showCaption(row);
}

// Runs whenever the editor closes, also when it is cancelled on the caption or on a refused
// name. A refused name stays in the label, so the user sees what was not taken.
void acceptTypedDivisionName(juce::AudioProcessorValueTreeState& state,
                             const juce::StringArray& divisionNames, const ControlRow& row)
{
    const auto typed = row.label.getText();
    if (typed == row.text.caption)
        return;
    const auto index = readDivisionName(typed, divisionNames);
    if (!index.has_value())
        return;
    setTypedValue(state, row.text.parameterID, static_cast<float>(*index));
    showCaption(row);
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
        {rotateFixedSlider, rotateFixedAttachment, rotateFixedLabel, textOf(id::rotateFixed),
         Kind::largeRotary},
        {rotateFreeSlider, rotateFreeAttachment, rotateFreeLabel, textOf(id::rotateFree),
         Kind::largeRotary},
        {shapeSlider, shapeAttachment, shapeLabel, textOf(id::shape), Kind::largeRotary},
        {spaceSlider, spaceAttachment, spaceLabel, textOf(id::space), Kind::largeRotary},
        {echoFixedSlider, echoFixedAttachment, echoFixedLabel, textOf(id::echoFixed),
         Kind::largeRotary},
        {echoFreeSlider, echoFreeAttachment, echoFreeLabel, textOf(id::echoFree),
         Kind::largeRotary},
        {gainColorSlider, gainColorAttachment, gainColorLabel, textOf(id::gainColor),
         Kind::smallRotary},
        {gainMixSlider, gainMixAttachment, gainMixLabel, textOf(id::gainMix), Kind::smallRotary},
        {filterFreqSlider, filterFreqAttachment, filterFreqLabel, textOf(id::filterFreq),
         Kind::smallRotary},
        {filterMixSlider, filterMixAttachment, filterMixLabel, textOf(id::filterMix),
         Kind::smallRotary},
        {widthPanSlider, widthPanAttachment, widthPanLabel, textOf(id::widthPan),
         Kind::smallRotary},
        {widthMixSlider, widthMixAttachment, widthMixLabel, textOf(id::widthMix),
         Kind::smallRotary},
        {bendRangeSlider, bendRangeAttachment, bendRangeLabel, textOf(id::bendRange),
         Kind::smallRotary},
        {bendMixSlider, bendMixAttachment, bendMixLabel, textOf(id::bendMix), Kind::smallRotary},
        {sliceTimeSlider, sliceTimeAttachment, sliceTimeLabel, textOf(id::sliceTime),
         Kind::smallRotary},
        {sliceMixSlider, sliceMixAttachment, sliceMixLabel, textOf(id::sliceMix),
         Kind::smallRotary},
        {inputSlider, inputAttachment, inputLabel, textOf(id::input), Kind::horizontal},
        {mixSlider, mixAttachment, mixLabel, textOf(id::mix), Kind::horizontal},
        {outputSlider, outputAttachment, outputLabel, textOf(id::output), Kind::horizontal},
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

        const auto showValueText = [this, row]
        {
            row.label.setText(valueTextOf(valueTreeState, row.text, syncDivisionNames),
                              juce::dontSendNotification);
        };
        row.slider.onDragStart = showValueText;
        // Automation, typed values and restored states move the slider as well; only a value
        // the user is dragging shows in the label.
        row.slider.onValueChange = [row, showValueText]
        {
            if (row.slider.isMouseButtonDown())
                showValueText();
        };
        row.slider.onDragEnd = [row] { showCaption(row); };
    };

    const auto setUpLabel = [&, this](const ControlRow& row)
    {
        if (row.kind == Kind::horizontal)
            configureCaptionLabel(row.label, row.text.caption, mediumCaptionFont,
                                  bigLabelLookAndFeel);
        else if (row.kind == Kind::largeRotary)
            configureCaptionLabel(row.label, row.text.caption, largeCaptionFont,
                                  bigLabelLookAndFeel);
        else
            configureCaptionLabel(row.label, row.text.caption, smallCaptionFont,
                                  smallLabelLookAndFeel);
        addAndMakeVisible(row.label);

        row.label.onEditorShow = [this, row]
        { fillEditor(row.label, valueTextOf(valueTreeState, row.text, syncDivisionNames)); };
        if (row.text.reading == TypedReading::number)
            row.label.onTextChange = [this, row]
            { acceptTypedNumber(valueTreeState, syncDivisionNames, row); };
        else
            row.label.onEditorHide = [this, row]
            { acceptTypedDivisionName(valueTreeState, syncDivisionNames, row); };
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
    const auto setUpSyncToggle =
        [this](juce::ToggleButton& toggle, std::unique_ptr<ButtonAttachment>& attachment,
               const juce::String& parameterID, const std::function<void()>& applyRule)
    {
        configureSyncToggle(toggle, syncButtonLookAndFeel);
        addAndMakeVisible(toggle);
        attachment = std::make_unique<ButtonAttachment>(valueTreeState, parameterID, toggle);
        applyRule();
        toggle.onStateChange = applyRule;
    };

    // Each toggle comes after the four rate controls it switches; this order is also the
    // editor's child order.
    setUpRows(0, 1);
    setUpSyncToggle(rotateSyncButton, rotateSyncAttachment, id::rotateSync, applyRotateSync);
    setUpRows(2, 5);
    setUpSyncToggle(echoSyncButton, echoSyncAttachment, id::echoSync, applyEchoSync);
    setUpRows(6, 18);
}
