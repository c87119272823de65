#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/**
    Runs the message loop (the test's main thread is the message thread) until done() or the
    time-out, asking done() after each message. Timed on a monotonic clock: a wall clock set
    back meanwhile changes nothing.
*/
bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 5000);

/** Runs the message loop for a while (on a monotonic clock), so that pending asynchronous messages are delivered. */
void pumpMessages (int ms = 50);
