/*
 * Each key goes to the window's peer as one juce::KeyPress, and the messages pending after it are
 * delivered before the next key, so a test sees a text editor's asynchronous change, Return and
 * Escape notices in step with the keys.
 */
#include "ScreenKeyboard.h"

#include "MessagePump.h"

ScreenKeyboard::ScreenKeyboard(juce::Component& windowToDrive) : window(windowToDrive) {}

void ScreenKeyboard::press(const juce::KeyPress& key)
{
    window.getPeer()->handleKeyPress(key);
    deliverPendingMessages();
}

void ScreenKeyboard::type(const juce::String& text)
{
    // Each character becomes a press whose key code and text character are both that character,
    // with no modifiers.
    for (const auto character : text)
        press(juce::KeyPress(static_cast<int>(character), juce::ModifierKeys(), character));
}

void ScreenKeyboard::pressReturn()
{
    press(juce::KeyPress(juce::KeyPress::returnKey));
}

void ScreenKeyboard::pressEscape()
{
    press(juce::KeyPress(juce::KeyPress::escapeKey));
}

void ScreenKeyboard::pressBackspace()
{
    press(juce::KeyPress(juce::KeyPress::backspaceKey));
}

void ScreenKeyboard::focusElsewhere()
{
    window.getPeer()->handleFocusLoss();
    deliverPendingMessages();
}
