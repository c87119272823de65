#include "app/commands/ConsoleProgress.h"

#include <gtest/gtest.h>

#include <sstream>

// The terminal bar of `upload`: it fits the terminal, however narrow, down to 40 columns.

namespace
{
/** The built-in image's layout: the opening message, 397 blocks of 599 bytes, the closing message. */
std::vector<size_t> builtInLengths()
{
    std::vector<size_t> lengths { 9 };
    lengths.insert (lengths.end(), 397, 599);
    lengths.push_back (9);
    return lengths;
}

/** Each state of the bar as drawn: the text between carriage returns, without the padding. */
juce::StringArray drawnLines (const std::string& written)
{
    auto lines = juce::StringArray::fromTokens (juce::String (written), "\r\n", {});
    lines.trim();
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST (ConsoleProgress, TheBarFitsTheTerminalsWidth)
{
    const struct Case
    {
        int columns;
        int barLength;
        bool shortWords;
    } cases[] = {
        { 0, 30, false }, // a terminal that does not say: as wide as it ever gets
        { 200, 30, false },
        { 80, 30, false },
        { 68, 30, false },
        { 60, 22, false },
        { 53, 15, false },
        { 52, 30, true },
        { 40, 18, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.columns);
        std::ostringstream out;
        ConsoleProgress progress (out, true, builtInLengths(), c.columns);

        for (const auto sent : { 0, 1, 100, 250, 398, 399 })
            progress.show (sent);

        progress.endLine();
        const auto lines = drawnLines (out.str());
        ASSERT_EQ (lines.size(), 6) << out.str();

        for (const auto& line : lines)
        {
            if (c.columns > 0)
            {
                EXPECT_LT (line.length(), c.columns) << line;
            }

            EXPECT_EQ (line.indexOf ("] "), c.barLength + 1) << line;
            EXPECT_EQ (line.contains ("messages"), ! c.shortWords) << line;
        }

        EXPECT_TRUE (lines[5].startsWith ("[" + juce::String::repeatedString ("#", c.barLength) + "] 100 %")) << lines[5];
        EXPECT_TRUE (lines[5].endsWith (c.shortWords ? "399/399 0:00" : "399/399 messages  0:00 left")) << lines[5];
    }
}

TEST (ConsoleProgress, ALineTheOutputCannotTakeAtOnceIsDroppedAndTheNextShowsTheProgressAsItIsThen)
{
    // A terminal paused with Ctrl-S, a full pipe: the caller's test says so, and nothing is written.
    for (const auto onTerminal : { true, false })
    {
        SCOPED_TRACE (onTerminal ? "terminal" : "log");
        std::ostringstream out;
        ConsoleProgress progress (out, onTerminal, builtInLengths(), 80);
        auto takes = false;
        progress.dropWhenBusy ([&takes] { return takes; });

        for (const auto sent : { 1, 100, 200 })
            progress.show (sent);

        EXPECT_EQ (out.str(), "") << "nothing is waited for, nothing is written";

        takes = true;
        progress.show (250);
        progress.endLine();
        const auto lines = drawnLines (out.str());
        ASSERT_EQ (lines.size(), 1) << out.str();
        EXPECT_TRUE (lines[0].contains ("250/399 messages")) << lines[0];
    }
}
