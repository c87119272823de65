/*
 * Turns a count of sent messages into a progress report with percentage and time left. The
 * constructor builds running totals of bytes and pacing time, one entry per message, and show()
 * looks the count up in them. A terminal gets one bar redrawn in place, which endLine() finishes
 * with a line break; other output gets separate lines.
 */
#include "ConsoleProgress.h"

#include "protocol/BasicSysexProtocolClass.h"

#if JUCE_WINDOWS
    #include <io.h>
#else
    #include <unistd.h>
#endif

ConsoleProgress::ConsoleProgress (std::ostream& stream, bool isTerminal, const std::vector<size_t>& messageLengths)
    : out (stream)
    , onTerminal (isTerminal)
{
    juce::int64 bytes = 0;

    for (auto length : messageLengths)
    {
        bytes += (juce::int64) length;
        totalMs += BasicSysexProtocolClass::pacingMs ((juce::uint32) length);
        bytesAfter.push_back (bytes);
        msAfter.push_back (totalMs);
    }
}

bool ConsoleProgress::isStandardOutputATerminal()
{
#if JUCE_WINDOWS
    return _isatty (_fileno (stdout)) != 0;
#else
    return isatty (STDOUT_FILENO) != 0;
#endif
}

juce::String ConsoleProgress::formatTime (juce::int64 ms)
{
    // Rounded up, so that 0:00 appears only when no time is left: 61001 ms becomes 62 s, "1:02".
    const auto seconds = (ms + 999) / 1000;
    return juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

juce::String ConsoleProgress::describe (int messagesSent, int percent) const
{
    // Entry n - 1 holds the total after n messages, so a count of 0 has no entry and leaves the
    // whole time.
    const auto msLeft = totalMs - (messagesSent > 0 ? msAfter[(size_t) messagesSent - 1] : 0);
    return juce::String (percent).paddedLeft (' ', 3) + " %  " + juce::String (messagesSent) + "/" + juce::String ((int) msAfter.size())
           + " messages  " + formatTime (msLeft) + " left";
}

void ConsoleProgress::show (int messagesSent)
{
    if (bytesAfter.empty())
        return;

    // Keeps the table lookups here and in describe() in range.
    messagesSent = juce::jlimit (0, (int) bytesAfter.size(), messagesSent);
    const auto bytesSent = messagesSent > 0 ? bytesAfter[(size_t) messagesSent - 1] : 0;
    // Rounded down, so that 100 % means every byte has gone.
    const auto percent = (int) (bytesSent * 100 / bytesAfter.back());

    if (onTerminal)
    {
        const auto filled = percent * barWidth / 100;
        const auto line = "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", barWidth - filled) + "] "
                          + describe (messagesSent, percent);

        // An unchanged line is drawn again only after endLine() has closed the previous one.
        if (line != shownLine || ! lineOpen)
        {
            // Padded to the length of the line drawn before, so that nothing of it is left.
            out << "\r" << line.paddedRight (' ', shownLine.length()) << std::flush;
            shownLine = line;
            lineOpen = true;
        }

        return;
    }

    // At most one line per call and per ten per cent: a jump from 19 to 45 moves the tenth from 1
    // to 4 and prints once.
    const auto tenth = percent / 10;

    if (tenth > shownTenth)
    {
        out << describe (messagesSent, percent) << std::endl;
        shownTenth = tenth;
    }
}

void ConsoleProgress::endLine()
{
    if (lineOpen)
        out << std::endl;

    lineOpen = false;
}
