#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Sends key presses through a window's peer to the component that has the keyboard focus, the
// path a real keyboard takes, and then delivers the messages they set off: a text editor
// announces text changes, Return and Escape asynchronously. The window must be on the desktop
// (see ScreenMouse).
class ScreenKeyboard
{
public:
    explicit ScreenKeyboard(juce::Component& window);

    void type(const juce::String& text);
    void pressReturn();
    void pressEscape();
    void pressBackspace();
    // The window loses the keyboard focus to another application, such as the host.
    void focusElsewhere();

private:
    void press(const juce::KeyPress& key);

    juce::Component& window;
};
