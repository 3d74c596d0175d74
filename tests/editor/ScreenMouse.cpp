/*
 * Mouse events reach the window's peer with a timestamp the object keeps, moved on 40 ms per
 * event. That gap is short, so doubleClick's two clicks count as one double click, and pause()
 * adds 5 seconds to separate clicks. The constructor puts the window on the desktop and shows it,
 * and the destructor takes it off. Positions are a target's centre in window coordinates, plus an
 * optional offset.
 */
#include "ScreenMouse.h"

#include "TolerantXErrors.h"

ScreenMouse::ScreenMouse(juce::Component& windowToDrive)
    : window(windowToDrive), time(juce::Time::currentTimeMillis())
{
    tolerateXErrors();
    window.addToDesktop(0);
    window.setVisible(true);
}

ScreenMouse::~ScreenMouse()
{
    window.removeFromDesktop();
}

bool ScreenMouse::displayAvailable()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::Point<float> ScreenMouse::centreOf(const juce::Component& target) const
{
    // getLocalPoint converts the target's own centre into the window's coordinates, since the peer
    // takes positions relative to the window.
    return window.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
}

void ScreenMouse::send(juce::Point<float> positionInWindow, juce::ModifierKeys buttons,
                       int millisecondsLater)
{
    time += millisecondsLater;
    window.getPeer()->handleMouseEvent(
        juce::MouseInputSource::InputSourceType::mouse, positionInWindow, buttons,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

void ScreenMouse::moveTo(const juce::Component& target)
{
    send(centreOf(target), juce::ModifierKeys(), clickGapMs);
}

void ScreenMouse::press(const juce::Component& target)
{
    // The press follows a move with no button held, so the pointer is already over the target when
    // the button goes down.
    moveTo(target);
    send(centreOf(target), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), clickGapMs);
}

void ScreenMouse::dragFromCentre(const juce::Component& target, juce::Point<float> offset)
{
    send(centreOf(target) + offset, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
         clickGapMs);
}

void ScreenMouse::release(const juce::Component& target, juce::Point<float> offset)
{
    releaseAt(centreOf(target) + offset);
}

void ScreenMouse::releaseAt(juce::Point<float> positionInWindow)
{
    // Drag there first, as a hand does, then let go.
    send(positionInWindow, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), clickGapMs);
    send(positionInWindow, juce::ModifierKeys(), clickGapMs);
}

void ScreenMouse::click(const juce::Component& target)
{
    press(target);
    release(target);
}

void ScreenMouse::doubleClick(const juce::Component& target)
{
    click(target);
    click(target);
}

void ScreenMouse::pause()
{
    time += 5000;
}
