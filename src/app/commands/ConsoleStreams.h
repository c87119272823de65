#pragma once

#include <functional>
#include <ostream>

/**
    Where a command writes: its output, its error output, and whether the output is a
    terminal (a progress bar redraws itself there; binary output is refused there). The
    program gives the process's own streams; a test gives string streams.
*/
struct ConsoleStreams
{
    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false;

    /**
        Whether the output takes a line without waiting, or within waitMs: false for a
        terminal paused with Ctrl-S or a full pipe nobody reads. Null: it always does (a
        string stream, a file).
    */
    std::function<bool (int waitMs)> outTakesLine {};

    /** Whether a line written to the output now would be taken, waiting at most waitMs for room. */
    bool outputTakesLine (int waitMs) const { return outTakesLine == nullptr || outTakesLine (waitMs); }

    /** The standard output and error output, with whether the output is a terminal. */
    static ConsoleStreams standard();
};
