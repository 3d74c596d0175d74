// Renders the editor window, without a display, to PNG files at its real size: once with
// every parameter at its default and once with both Sync toggles off, which shows the free
// rate controls.
//
//     veyrun_editor_snapshot [output-folder]     (default: the current folder)

#include "processor/ParameterConstants.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <iostream>
#include <memory>
#include <utility>

namespace
{
using Setting = std::pair<juce::String, float>;

bool renderEditor(const juce::File& target, std::initializer_list<Setting> settings)
{
    TBVeyrun3DAutoPannerAudioProcessor processor;
    for (const auto& [id, value] : settings)
    {
        auto* parameter = processor.getValueTreeState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    processor.editorBeingDeleted(editor.get());
    editor.reset();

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
    return wroteDefault && wroteFree ? 0 : 1;
}
