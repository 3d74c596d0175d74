#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor's two label look-and-feels have in common: the text field that a label
// opens for typing shows its text centred over a plain background, with no outline, focused or
// not.
class EditorLabelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                  juce::TextEditor& textEditor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height,
                               juce::TextEditor& textEditor) override;
};
