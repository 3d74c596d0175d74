/*
 * Finds the editor's controls by parameter ID and kind through the expectedControls table: the
 * row's index is the control's index among the editor's children, and the child is then cast to
 * its JUCE type. Parameters are read and written through the processor's value tree state, and
 * setFromHost converts plain units to the normalised value before notifying. openEditor and
 * closeEditor follow a host's order of calls, and TearDown closes any editor still open.
 */
#include "EditorFixture.h"

#include "editor/ValueText.h"

namespace
{
// The three slider kinds count as one, so slider() asks for horizontal and still finds large and
// small rotaries.
bool isSlider(ControlKind kind)
{
    return kind == ControlKind::largeRotary || kind == ControlKind::smallRotary ||
           kind == ControlKind::horizontal;
}

template <typename ComponentType> ComponentType& as(juce::Component& component)
{
    auto* typed = dynamic_cast<ComponentType*>(&component);
    // Throws rather than hand back a reference through a null pointer when the table's child order
    // and the editor's children disagree.
    if (typed == nullptr)
        throw std::runtime_error("control of an unexpected type");
    return *typed;
}
} // namespace

const std::array<ExpectedControl, 40>& EditorFixture::expectedControls()
{
    using K = ControlKind;
    // The order must match the editor's children one for one. The fixed and free controls of a
    // rate group share bounds because only one of each pair is shown at a time, for example
    // rotateFixed and rotateFree at {55, 100, 100, 100}.
    static const std::array<ExpectedControl, 40> controls{{
        {K::largeRotary, "rotateFixed", {55, 100, 100, 100}, nullptr},
        {K::label, "rotateFixed", {56, 207, 100, 20}, "ROTATE"},
        {K::largeRotary, "rotateFree", {55, 100, 100, 100}, nullptr},
        {K::label, "rotateFree", {56, 207, 100, 20}, "ROTATE"},
        {K::toggle, "rotateSync", {84, 234, 50, 20}, "Sync"},
        {K::largeRotary, "shape", {155, 200, 100, 100}, nullptr},
        {K::label, "shape", {157, 308, 100, 20}, "SHAPE"},
        {K::largeRotary, "space", {544, 200, 100, 100}, nullptr},
        {K::label, "space", {545, 308, 100, 20}, "SPACE"},
        {K::largeRotary, "echoFixed", {644, 100, 100, 100}, nullptr},
        {K::label, "echoFixed", {645, 207, 100, 20}, "ECHO"},
        {K::largeRotary, "echoFree", {644, 100, 100, 100}, nullptr},
        {K::label, "echoFree", {645, 207, 100, 20}, "ECHO"},
        {K::toggle, "echoSync", {673, 234, 50, 20}, "Sync"},
        {K::smallRotary, "gainColor", {61, 376, 37, 37}, nullptr},
        {K::label, "gainColor", {46, 414, 70, 20}, "COLOR"},
        {K::smallRotary, "gainMix", {113, 376, 37, 37}, nullptr},
        {K::label, "gainMix", {98, 414, 70, 20}, "MIX"},
        {K::smallRotary, "filterFreq", {208, 376, 37, 37}, nullptr},
        {K::label, "filterFreq", {193, 414, 70, 20}, "FREQ"},
        {K::smallRotary, "filterMix", {260, 376, 37, 37}, nullptr},
        {K::label, "filterMix", {245, 414, 70, 20}, "MIX"},
        {K::smallRotary, "widthPan", {356, 376, 37, 37}, nullptr},
        {K::label, "widthPan", {341, 414, 70, 20}, "PAN"},
        {K::smallRotary, "widthMix", {407, 376, 37, 37}, nullptr},
        {K::label, "widthMix", {392, 414, 70, 20}, "MIX"},
        {K::smallRotary, "bendRange", {503, 376, 37, 37}, nullptr},
        {K::label, "bendRange", {488, 414, 70, 20}, "RANGE"},
        {K::smallRotary, "bendMix", {554, 376, 37, 37}, nullptr},
        {K::label, "bendMix", {539, 414, 70, 20}, "MIX"},
        {K::smallRotary, "sliceTime", {650, 376, 37, 37}, nullptr},
        {K::label, "sliceTime", {635, 414, 70, 20}, "TIME"},
        {K::smallRotary, "sliceMix", {701, 376, 37, 37}, nullptr},
        {K::label, "sliceMix", {686, 414, 70, 20}, "MIX"},
        {K::horizontal, "input", {16, 455, 178, 15}, nullptr},
        {K::label, "input", {56, 473, 100, 20}, "IN"},
        {K::horizontal, "mix", {311, 455, 178, 15}, nullptr},
        {K::label, "mix", {350, 473, 100, 20}, "MIX"},
        {K::horizontal, "output", {605, 455, 178, 15}, nullptr},
        {K::label, "output", {645, 473, 100, 20}, "OUT"},
    }};
    return controls;
}

void EditorFixture::openEditor()
{
    editor.reset(processor.createEditorIfNeeded());
    // A failed ASSERT in this helper returns only from openEditor, not from the calling test,
    // which carries on with a null editor.
    ASSERT_NE(editor, nullptr);
}

// As a plug-in client does: the processor lets go of the editor before it is deleted.
void EditorFixture::closeEditor()
{
    // The null check makes a second close, such as TearDown after a test that closed the editor
    // itself, do nothing.
    if (editor != nullptr)
        processor.editorBeingDeleted(editor.get());
    editor.reset();
}

void EditorFixture::TearDown()
{
    closeEditor();
}

juce::Component& EditorFixture::control(size_t index) const
{
    auto* child = editor->getChildComponent(static_cast<int>(index));
    // Index counts every child, hidden ones included; an index past the last child throws.
    if (child == nullptr)
        throw std::runtime_error("the editor has no child " + std::to_string(index));
    return *child;
}

// A linear search returning the first row that matches. For example, indexOf(horizontal, "shape")
// matches the largeRotary row at index 5, because every slider kind matches every other.
size_t EditorFixture::indexOf(ControlKind kind, const juce::String& parameterID) const
{
    const auto& controls = expectedControls();
    for (size_t index = 0; index < controls.size(); ++index)
    {
        const auto& expected = controls[index];
        const bool kindMatches =
            kind == expected.kind || (isSlider(kind) && isSlider(expected.kind));
        if (kindMatches && parameterID == expected.parameterID)
            return index;
    }
    throw std::runtime_error("no control for " + parameterID.toStdString());
}

juce::Slider& EditorFixture::slider(const juce::String& parameterID) const
{
    return as<juce::Slider>(control(indexOf(ControlKind::horizontal, parameterID)));
}

juce::Label& EditorFixture::label(const juce::String& parameterID) const
{
    return as<juce::Label>(control(indexOf(ControlKind::label, parameterID)));
}

juce::ToggleButton& EditorFixture::toggle(const juce::String& parameterID) const
{
    return as<juce::ToggleButton>(control(indexOf(ControlKind::toggle, parameterID)));
}

juce::RangedAudioParameter& EditorFixture::parameter(const juce::String& parameterID)
{
    auto* found = processor.getValueTreeState().getParameter(parameterID);
    if (found == nullptr)
        throw std::runtime_error("no parameter " + parameterID.toStdString());
    return *found;
}

float EditorFixture::rawValue(const juce::String& parameterID)
{
    // The value is in the parameter's own units, such as 3.5 for shape at 3.5 %.
    return processor.getValueTreeState().getRawParameterValue(parameterID)->load();
}

void EditorFixture::setFromHost(const juce::String& parameterID, float value)
{
    auto& target = parameter(parameterID);
    // convertTo0to1 maps the plain value into the normalised range: on shape's -100 to 100 %, 60
    // becomes 0.8.
    target.setValueNotifyingHost(target.convertTo0to1(value));
}

void EditorFixture::showRateControlsOf(const juce::String& parameterID)
{
    // Sync 1 shows the fixed pair and 0 the free pair. Any other ID leaves both Sync parameters as
    // they are.
    if (parameterID == "rotateFixed" || parameterID == "rotateFree")
        setFromHost("rotateSync", parameterID == "rotateFixed" ? 1.0f : 0.0f);
    if (parameterID == "echoFixed" || parameterID == "echoFree")
        setFromHost("echoSync", parameterID == "echoFixed" ? 1.0f : 0.0f);
}

juce::String EditorFixture::valueText(const juce::String& parameterID)
{
    // In the order of the fixed-rate positions the tests expect, so "1/16" is 7, "1/4" is 13, "1/2
    // D" is 17 and "2 BARS" is 19.
    static const juce::StringArray divisionNames{"1/64 T", "1/64",   "1/64 D", "1/32 T", "1/32",
                                                 "1/32 D", "1/16 T", "1/16",   "1/16 D", "1/8 T",
                                                 "1/8",    "1/8 D",  "1/4 T",  "1/4",    "1/4 D",
                                                 "1/2 T",  "1/2",    "1/2 D",  "1 BAR",  "2 BARS"};
    return formatValueText(parameterID, rawValue(parameterID), divisionNames);
}
