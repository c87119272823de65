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

    /**
        Runs the message loop on this thread for about ms, asleep in the system's wait between
        events. The toolkit's own timed loop looks for messages every millisecond instead: a
        thousand wake-ups a second for each command, and a protocol thread that asks for the
        message-manager lock waits for the next look.
    */
    static void runFor (int ms);

    CommandLoop() = delete;
};
