#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The bench on a terminal: a line a pedal (its name, a bar, "message N of M", then the time
    left or how it ended), redrawn in place with VT100 sequences. It turns the pedals' states
    into the text that draws the block; it writes nothing itself.
    Main thread.
*/
class BenchTerminalView final
{
public:
    /** What a pedal's line shows. */
    struct Row
    {
        juce::String name;
        int sent = 0;
        int total = 0;
        juce::int64 msLeft = 0; // the pacing still to go, while it runs
        juce::String ending {}; // how it ended, in a few words; empty while it runs
    };

    /** columns: the terminal's width, or askTerminal to read it from the standard output at each frame. */
    explicit BenchTerminalView (int columns = askTerminal);

    /** The block's lines, each at most columns - 1 wide (a line that fills the last column wraps on some terminals). */
    static juce::StringArray linesOf (const std::vector<Row>& rows, int columns);

    /**
        The text that draws the block, the pedals' lines then these lines below them (cut at the
        width as theirs): the first time where the cursor stands, later over the block drawn before.
    */
    juce::String frame (const std::vector<Row>& rows, const juce::StringArray& below = {});

    /** The text that clears the block drawn and leaves the cursor at its top, so that a line can be written above the next frame. */
    juce::String clear();

    /** The lines of the block drawn, where the next frame's cursor moves up from; 0 before the first. */
    int getHeight() const noexcept { return height; }

    static constexpr int askTerminal = -1;
    static constexpr int barWidth = 30; // as the single upload's bar
    static constexpr int narrowestBar = 10; // narrower, the bar is left out
    static constexpr int narrowestName = 12; // a longer name is cut in the middle down to this
    static constexpr int columnsUnknown = 80; // where the terminal does not tell its width

private:
    static juce::String lineOf (const Row& row, int nameWidth, int countWidth, int barLength);
    static juce::String cutName (const juce::String& name, int width);
    static juce::String cursorUp (int lines);
    static int roomOf (int columns); // a line's width at the most

    const int columns;
    int height = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BenchTerminalView)
};
