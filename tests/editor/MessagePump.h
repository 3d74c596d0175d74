#pragma once

#include <functional>

// The shared code is built without modal loops, so the tests run JUCE's message queue through
// the function its dispatch loop uses.

// Delivers messages until `done` holds, for at most two seconds.
void pumpMessagesUntil(const std::function<bool()>& done);

// Delivers every message already waiting, and those they post in turn.
void deliverPendingMessages();
