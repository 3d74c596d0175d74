#pragma once

// Makes X protocol errors non-fatal for this process. JUCE installs such a handler only in
// standalone applications; in a test process, or under a bare X server without a window
// manager (Xvfb), an X error would otherwise end the process through Xlib's default handler.
// JUCE 7.0.5, for one, asks for the WM_STATE property, which only exists once a window
// manager has run. Safe to call more than once and without a display.
void tolerateXErrors();
