#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Puts a component in a window of its own and sends it mouse input through the window's peer,
// the path a real mouse takes, so buttons, sliders and multiple clicks behave as for a user.
// Needs a display (run under Xvfb).
class ScreenMouse
{
public:
    explicit ScreenMouse(juce::Component& window);
    ~ScreenMouse();

    static bool displayAvailable();

    void moveTo(const juce::Component& target);
    void press(const juce::Component& target);
    // With the button held: moves the pointer from the target's centre by the offset.
    void dragFromCentre(const juce::Component& target, juce::Point<float> offset);
    // Lets go at the target's centre, or away from it by the offset.
    void release(const juce::Component& target, juce::Point<float> offset = {});
    void releaseAt(juce::Point<float> positionInWindow);
    void click(const juce::Component& target);
    void doubleClick(const juce::Component& target);
    // Lets enough time pass that the next click does not count as part of a multiple click.
    void pause();

private:
    juce::Point<float> centreOf(const juce::Component& target) const;
    void send(juce::Point<float> positionInWindow, juce::ModifierKeys buttons,
              int millisecondsLater);

    juce::Component& window;
    juce::int64 time;
    static constexpr juce::int64 clickGapMs = 40;
};
