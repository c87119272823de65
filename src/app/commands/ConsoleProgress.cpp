/*
 * Turns a count of sent messages into a share of the bytes and a remaining pacing time, looking
 * both up in running totals that the constructor adds up once. show() drives the drawing: it
 * clamps the count and works out the percentage, then redraws one line through barLine() or writes
 * a plain line from describe(). Both branches ask takesLine() last and record what was shown only
 * after writing, so a dropped line leaves the state unchanged for the next call.
 */
#include "ConsoleProgress.h"

#include "protocol/BasicSysexProtocolClass.h"

#include <limits>

#if JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX // std::numeric_limits<int>::max below
    #endif
    #include <io.h>
    #include <windows.h>
#else
    #include <sys/ioctl.h>
    #include <unistd.h>
#endif

ConsoleProgress::ConsoleProgress (std::ostream& stream, bool isTerminal, const std::vector<size_t>& messageLengths, int terminalWidth)
    : out (stream)
    , onTerminal (isTerminal)
    , columns (terminalWidth)
{
    // Lengths 100 and 200 give the totals 100 and 300; 64 bits leave room for show() to multiply
    // by 100.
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

int ConsoleProgress::terminalColumns()
{
#if JUCE_WINDOWS
    CONSOLE_SCREEN_BUFFER_INFO info;

    // The window's edges are both inclusive, hence the + 1: columns 0 to 79 make 80.
    if (GetConsoleScreenBufferInfo (GetStdHandle (STD_OUTPUT_HANDLE), &info) != 0)
        return info.srWindow.Right - info.srWindow.Left + 1;

    return 0;
#else
    winsize size {};

    if (ioctl (STDOUT_FILENO, TIOCGWINSZ, &size) == 0)
        return size.ws_col;

    return 0;
#endif
}

bool ConsoleProgress::enableCursorMoves()
{
#if JUCE_WINDOWS
    #ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
        #define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
    #endif
    const auto output = GetStdHandle (STD_OUTPUT_HANDLE);
    DWORD mode = 0;

    if (GetConsoleMode (output, &mode) == 0)
        return false;

    // The flag is added to the current mode, so the console's other settings stay as they are.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0
           || SetConsoleMode (output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    return true;
#endif
}

juce::String ConsoleProgress::formatTime (juce::int64 ms)
{
    // 1 ms gives 0:01 and only 0 gives 0:00; minutes are not split into hours, so an hour reads
    // 60:00.
    const auto seconds = (ms + 999) / 1000;
    return juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

juce::String ConsoleProgress::describe (int messagesSent, int percent) const
{
    // Entry i holds the total after message i, so a count of n reads entry n - 1 and zero needs
    // its own case. The count must already be within range, as show() ensures.
    const auto msLeft = totalMs - (messagesSent > 0 ? msAfter[(size_t) messagesSent - 1] : 0);
    return juce::String (percent).paddedLeft (' ', 3) + " %  " + juce::String (messagesSent) + "/" + juce::String ((int) msAfter.size())
           + " messages  " + formatTime (msLeft) + " left";
}

juce::String ConsoleProgress::describeShortly (int messagesSent, int percent) const
{
    const auto msLeft = totalMs - (messagesSent > 0 ? msAfter[(size_t) messagesSent - 1] : 0);
    return juce::String (percent).paddedLeft (' ', 3) + " % " + juce::String (messagesSent) + "/" + juce::String ((int) msAfter.size())
           + " " + formatTime (msLeft);
}

int ConsoleProgress::widestDescription (bool shortly) const
{
    // At 100 %, with every message counted and the longest time left: the bar keeps its length throughout.
    const auto count = juce::String ((int) msAfter.size()).length() * 2 + 1;
    // The numbers below are the lengths of the fixed text in describeShortly() and describe(), and
    // must change with it.
    const auto time = formatTime (totalMs).length();
    return shortly ? 3 + 3 + count + 1 + time : 3 + 4 + count + 11 + time + 5;
}

juce::String ConsoleProgress::barLine (int messagesSent, int percent) const
{
    const auto width = columns == askTerminal ? terminalColumns() : columns;

    // The last column stays free: a line that fills it wraps on some terminals, and "\r" then
    // no longer returns to the line's start.
    const auto room = width > 0 ? width - 1 : std::numeric_limits<int>::max() / 2;
    constexpr int frame = 3; // "[", "] "
    // With 120 messages and 1:23 in total, the long text takes 34 columns and the short one 18. A
    // width of 60 leaves 22 for the bar and keeps the long text; 50 would leave 12, under half of
    // barWidth, so the short text is used and the bar gets 28.
    const auto shortly = room - frame - widestDescription (false) < barWidth / 2;

    const auto bar = juce::jlimit (1, barWidth, room - frame - widestDescription (shortly));
    const auto filled = percent * bar / 100;
    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", bar - filled) + "] "
           + (shortly ? describeShortly (messagesSent, percent) : describe (messagesSent, percent));
}

void ConsoleProgress::show (int messagesSent)
{
    if (bytesAfter.empty())
        return;

    messagesSent = juce::jlimit (0, (int) bytesAfter.size(), messagesSent);
    const auto bytesSent = messagesSent > 0 ? bytesAfter[(size_t) messagesSent - 1] : 0;
    // Rounded down, so that 100 % means every byte has gone.
    const auto percent = (int) (bytesSent * 100 / bytesAfter.back());

    if (onTerminal)
    {
        const auto line = barLine (messagesSent, percent);

        // After endLine() an unchanged bar is drawn again, since the cursor has left it.
        if ((line != shownLine || ! lineOpen) && takesLine())
        {
            // Padded to the length of the line drawn before, so that nothing of it is left.
            out << "\r" << line.paddedRight (' ', shownLine.length()) << std::flush;
            shownLine = line;
            lineOpen = true;
        }

        return;
    }

    const auto tenth = percent / 10;

    // A jump from 9 % to 35 % writes one line, and nothing is written below 10 %.
    if (tenth > shownTenth && takesLine())
    {
        out << describe (messagesSent, percent) << std::endl;
        shownTenth = tenth;
    }
}

void ConsoleProgress::dropWhenBusy (std::function<bool()> takesLineNow)
{
    outputTakesLine = std::move (takesLineNow);
}

bool ConsoleProgress::takesLine() const
{
    return outputTakesLine == nullptr || outputTakesLine();
}

void ConsoleProgress::endLine()
{
    // This write does not ask takesLine(); a second call, or one without an open bar, writes
    // nothing.
    if (lineOpen)
        out << std::endl;

    lineOpen = false;
}
