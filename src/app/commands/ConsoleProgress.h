#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <ostream>
#include <vector>

/**
    The progress of an upload on the console: on a terminal a bar that redraws itself to the
    terminal's width, elsewhere one line per 10 %. A line its output cannot take at once is
    dropped (dropWhenBusy): the upload thread waits for the message thread at every message.
    Message thread; it only reads the count of messages sent that it is given.
*/
class ConsoleProgress final
{
public:
    /**
        For an image of messages of these lengths, in the order they are sent. columns: the
        terminal's width, or askTerminal to read it from the standard output at each redraw
        (a terminal may be resized during an upload).
    */
    ConsoleProgress (std::ostream& out, bool onTerminal, const std::vector<size_t>& messageLengths, int columns = askTerminal);

    /** Shows the progress after this many messages, if there is something new to show and the output takes it. */
    void show (int messagesSent);

    /**
        From now on a line is written only when takesLineNow says the output takes it without
        waiting; otherwise it is dropped, and a later show() draws the progress as it is then.
    */
    void dropWhenBusy (std::function<bool()> takesLineNow);

    /** Ends the bar's line, so that what follows starts on a line of its own. */
    void endLine();

    /** The width of the terminal on the standard output; 0 when it is none or does not say. */
    static int terminalColumns();

    /** Whether the standard output goes to a terminal, where a bar can redraw itself. */
    static bool isStandardOutputATerminal();

    /**
        Whether the standard output's terminal takes VT100 cursor moves. On Windows the console
        is switched to them (Windows 10 on); false where it cannot be.
    */
    static bool enableCursorMoves();

    /** "1:23" for 83,000 ms; whole seconds, rounded up. */
    static juce::String formatTime (juce::int64 ms);

    /** The pacing of the whole image, in milliseconds. */
    juce::int64 getTotalMs() const noexcept { return totalMs; }

    static constexpr int barWidth = 30;
    static constexpr int askTerminal = -1;
    static constexpr int narrowestColumns = 40;

private:
    juce::String describe (int messagesSent, int percent) const;
    juce::String describeShortly (int messagesSent, int percent) const;
    juce::String barLine (int messagesSent, int percent) const;
    int widestDescription (bool shortly) const;
    bool takesLine() const;

    std::ostream& out;
    const bool onTerminal;
    const int columns;
    std::vector<juce::int64> bytesAfter; // bytes sent once message i has gone
    std::vector<juce::int64> msAfter; // pacing done once message i has gone
    juce::int64 totalMs = 0;

    juce::String shownLine; // on a terminal: the bar as drawn
    bool lineOpen = false; // on a terminal: the cursor stands at the end of the bar
    int shownTenth = 0; // elsewhere: the last tenth a line was written for
    std::function<bool()> outputTakesLine; // null: every line is written

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleProgress)
};
