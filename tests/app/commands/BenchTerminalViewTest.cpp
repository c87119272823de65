#include "app/commands/BenchTerminalView.h"

#include <gtest/gtest.h>

// The bench's block on a terminal: a line a pedal that fits the terminal's width, and frames
// that redraw exactly the block drawn before.

namespace
{
using Row = BenchTerminalView::Row;

juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}

std::vector<Row> pedalsAt (int count, int sent)
{
    std::vector<Row> rows;

    for (int k = 1; k <= count; ++k)
        rows.push_back ({ "Simulated pedal (" + juce::String (k) + ")", sent, 399, 61000 });

    return rows;
}
} // namespace

TEST (BenchTerminalView, EachPedalsLineShowsItsStateWithinTheWidth)
{
    const struct Case
    {
        const char* what;
        Row row;
        int columns;
        juce::String line;
    } cases[] = {
        { "running", { "Simulated pedal", 59, 399, 61000 }, 100, "Simulated pedal  [####" + repeated ("-", 26) + "]  message 59 of 399   1:01 left" },
        { "not begun", { "Simulated pedal", 0, 399, 83000 }, 100, "Simulated pedal  [" + repeated ("-", 30) + "]  message 0 of 399    1:23 left" },
        { "completed", { "Simulated pedal", 399, 399, 0, "completed" }, 100, "Simulated pedal  [" + repeated ("#", 30) + "]  message 399 of 399  completed" },
        { "failed with words", { "Simulated pedal", 59, 399, 61000, "disconnected after message 59 of 399" }, 110, "Simulated pedal  [####" + repeated ("-", 26) + "]  message 59 of 399   disconnected after message 59 of 399" },
        { "words cut at the width", { "Simulated pedal", 59, 399, 61000, "disconnected after message 59 of 399" }, 80, "Simulated pedal  [####" + repeated ("-", 24) + "]  message 59 of 399   disconnect" },
        { "long name cut in its middle", { "Sofrex Vibrato MIDI 1 with a long port name (12)", 59, 399, 61000 }, 60, "Sofrex.. (12)  [#---------]  message 59 of 399   1:01 left" },
        { "narrow: no bar", { "Simulated pedal", 59, 399, 61000 }, 40, "Simul..pedal  message 59 of 399   1:01" },
        { "width unknown: 80", { "Simulated pedal", 59, 399, 61000 }, 0, "Simulated pedal  [####" + repeated ("-", 24) + "]  message 59 of 399   1:01 left" },
        { "one column", { "Simulated pedal", 59, 399, 61000 }, 1, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto lines = BenchTerminalView::linesOf ({ c.row }, c.columns);
        ASSERT_EQ (lines.size(), 1);
        EXPECT_EQ (lines[0], c.line);
        EXPECT_LT (lines[0].length(), c.columns > 0 ? c.columns : 80);
    }
}

TEST (BenchTerminalView, ThePedalsLinesShareTheirColumns)
{
    const auto lines = BenchTerminalView::linesOf ({ { "Simulated pedal", 5, 399, 80000 }, { "Simulated pedal (2)", 399, 399, 0, "completed" } }, 100);

    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "Simulated pedal      [" + repeated ("-", 30) + "]  message 5 of 399    1:20 left");
    EXPECT_EQ (lines[1], "Simulated pedal (2)  [" + repeated ("#", 30) + "]  message 399 of 399  completed");
}

TEST (BenchTerminalView, EachFrameGoesUpExactlyTheBlockDrawnBefore)
{
    for (const auto count : { 1, 3, 16 })
    {
        SCOPED_TRACE (count);
        BenchTerminalView view (100);
        const auto lineStarts = [] (const juce::String& text)
        { return juce::StringArray::fromTokens (text, "\r", {}).size() - 1; };

        // The first frame draws where the cursor stands; each line is cleared to its end.
        const auto first = view.frame (pedalsAt (count, 10));
        EXPECT_TRUE (first.startsWith ("\rSimulated pedal (1) ")) << first;
        EXPECT_EQ (lineStarts (first), count);
        EXPECT_EQ (first.length() - first.replace ("\x1b[K\n", "").length(), 4 * count);
        EXPECT_EQ (view.getHeight(), count);

        // The next goes up to the block's first line and draws over it; the cursor ends below it.
        const auto second = view.frame (pedalsAt (count, 20));
        EXPECT_TRUE (second.startsWith ("\x1b[" + juce::String (count) + "A\rSimulated pedal (1) ")) << second;
        EXPECT_EQ (lineStarts (second), count);
        EXPECT_TRUE (second.endsWith ("\x1b[K\n"));

        // Cleared for a warning above it: up to its top, cleared to the screen's end, then drawn anew there.
        EXPECT_EQ (view.clear(), "\x1b[" + juce::String (count) + "A\r\x1b[J");
        EXPECT_EQ (view.getHeight(), 0);
        EXPECT_TRUE (view.frame (pedalsAt (count, 30)).startsWith ("\rSimulated pedal (1) "));
    }
}

TEST (BenchTerminalView, LinesBelowThePedalsAreCutAtTheWidthAndPartOfTheBlock)
{
    BenchTerminalView view (100);
    const auto text = view.frame (pedalsAt (2, 10), { "waiting for pedals; " + repeated ("x", 100), "" });
    const auto lines = juce::StringArray::fromTokens (text, "\n", {});

    // Two pedals, the two lines below, and what follows the last line break.
    ASSERT_EQ (lines.size(), 5) << text;
    EXPECT_TRUE (lines[1].startsWith ("\rSimulated pedal (2) ")) << text;
    EXPECT_EQ (lines[2], "\r" + ("waiting for pedals; " + repeated ("x", 100)).substring (0, 99) + "\x1b[K");
    EXPECT_EQ (lines[3], "\r\x1b[K");
    EXPECT_EQ (view.getHeight(), 4);

    // The next frame goes up over them too; a shorter one clears what stood below it.
    const auto shorter = view.frame (pedalsAt (1, 20), { "2 updates ended" });
    EXPECT_TRUE (shorter.startsWith ("\x1b[4A\r")) << shorter;
    EXPECT_TRUE (shorter.endsWith ("2 updates ended\x1b[K\n\x1b[J")) << shorter;
    EXPECT_EQ (view.getHeight(), 2);
}
