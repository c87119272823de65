#pragma once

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

    /** The standard output and error output, with whether the output is a terminal. */
    static ConsoleStreams standard();
};
