#pragma once

#include <functional>

/**
    A command's wait on the main thread: the message loop keeps running meanwhile, since the
    protocol's thread and the transport hand their news over through it.
*/
class CommandLoop final
{
public:
    /** Runs the message loop on this thread until done() or the time-out; false on the time-out. */
    static bool runUntil (const std::function<bool()>& done, int timeoutMs);

    CommandLoop() = delete;
};
