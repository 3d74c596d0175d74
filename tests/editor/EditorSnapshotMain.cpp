// Renders the editor window, without a display, to PNG files at its real size: once with
// every parameter at its default, once with both Sync toggles off, which shows the free rate
// controls, and once with a label opened for typing a value, with one Sync toggle on and the
// other off.
//
//     veyrun_editor_snapshot [output-folder]     (default: the current folder)

#include "processor/ParameterConstants.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <utility>

namespace
{
using Setting = std::pair<juce::String, float>;
using EditorAction = std::function<void(juce::AudioProcessorEditor&)>;

juce::Label* findShownLabel(juce::AudioProcessorEditor& editor, const juce::String& caption)
{
    for (auto* child : editor.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            if (label->isVisible() && label->getText() == caption)
                return label;
    return nullptr;
}

// Opens the label's text field as a click on it does.
EditorAction openLabelForTyping(const juce::String& caption)
{
    return [caption](juce::AudioProcessorEditor& editor)
    {
        if (auto* label = findShownLabel(editor, caption))
            label->showEditor();
        else
            std::cerr << "no label shows " << caption << "\n";
    };
}

void closeOpenLabels(juce::AudioProcessorEditor& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            label->hideEditor(true);
}

bool writePng(const juce::Image& picture, const juce::File& target)
{
    target.deleteFile();
    juce::FileOutputStream stream(target);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(picture, stream))
    {
        std::cerr << "could not write " << target.getFullPathName() << "\n";
        return false;
    }
    std::cout << "wrote " << target.getFullPathName() << "\n";
    return true;
}

bool renderEditor(const juce::File& target, std::initializer_list<Setting> settings,
                  const EditorAction& beforePicture = {})
{
    TBVeyrun3DAutoPannerAudioProcessor processor;
    for (const auto& [id, value] : settings)
    {
        auto* parameter = processor.getValueTreeState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    if (beforePicture)
        beforePicture(*editor);
    const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    closeOpenLabels(*editor);
    processor.editorBeingDeleted(editor.get());
    editor.reset();

    return writePng(picture, target);
}
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder =
        juce::File::getCurrentWorkingDirectory().getChildFile(argc > 1 ? argv[1] : ".");
    folder.createDirectory();

    const bool wroteDefault = renderEditor(folder.getChildFile("editor-default.png"), {});
    const bool wroteFree =
        renderEditor(folder.getChildFile("editor-free.png"),
                     {{ParameterIDs::rotateSync, 0.0f}, {ParameterIDs::echoSync, 0.0f}});
    const bool wroteTyping =
        renderEditor(folder.getChildFile("editor-typing.png"), {{ParameterIDs::echoSync, 0.0f}},
                     openLabelForTyping("SHAPE"));
    return wroteDefault && wroteFree && wroteTyping ? 0 : 1;
}
