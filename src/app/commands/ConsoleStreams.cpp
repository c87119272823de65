#include "ConsoleStreams.h"

#include "ConsoleProgress.h"

#include <iostream>

#if ! JUCE_WINDOWS
    #include <poll.h>
    #include <unistd.h>
#endif

namespace
{
#if ! JUCE_WINDOWS
/**
    Whether the standard output has room for a line: a pipe then has a free page for a
    line shorter than PIPE_BUF, a terminal room in its output buffer and no Ctrl-S in force.
    An output that reports an error (its reader has gone) "takes" the line too: the write
    then fails at once and the stream says so.
*/
bool standardOutputTakesLine (int waitMs)
{
    pollfd output { STDOUT_FILENO, POLLOUT, 0 };
    return ::poll (&output, 1, waitMs) > 0 && (output.revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL)) != 0;
}
#endif
} // namespace

ConsoleStreams ConsoleStreams::standard()
{
#if JUCE_WINDOWS
    // A console or pipe on Windows gives no cheap "would block" test: the lines are written as they come.
    return { std::cout, std::cerr, ConsoleProgress::isStandardOutputATerminal(), {} };
#else
    return { std::cout, std::cerr, ConsoleProgress::isStandardOutputATerminal(), standardOutputTakesLine };
#endif
}
