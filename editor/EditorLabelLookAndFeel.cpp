#include "EditorLabelLookAndFeel.h"

void EditorLabelLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int, int,
                                                      juce::TextEditor& textEditor)
{
    // A label opens its text field with JUCE's top-left justification; the caption it replaces
    // is centred, so the typed text is too. Setting the same justification again costs nothing.
    textEditor.setJustification(juce::Justification::centred);
    g.fillAll(textEditor.findColour(juce::TextEditor::backgroundColourId));
}

void EditorLabelLookAndFeel::drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) {}
