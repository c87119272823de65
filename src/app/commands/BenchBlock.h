#pragma once

#include "BenchTerminalView.h"
#include "ConsoleStreams.h"

#include <vector>

class BenchPedal;
class FirmwareImageCheck;

/**
    The block of bars on a terminal's output, for the bench and the station: frames of the
    pedals' lines at most every frameEveryMs, and the block cleared for a line to take its
    place (the next frame draws it below that line).
    Main thread.
*/
class BenchBlock final
{
public:
    /** check: the image's, for the pacing left after each count of messages sent. */
    BenchBlock (const ConsoleStreams& console, const FirmwareImageCheck& check, int columns = BenchTerminalView::askTerminal);

    /** Whether a command draws the block on this output: a terminal that takes cursor moves, without JSON. */
    static bool isDrawnOn (const ConsoleStreams& console, bool json);

    /**
        Draws the pedals' lines and these below them, unless a frame was drawn less than
        frameEveryMs ago or the output does not take it at once; the last frame is always
        drawn, waiting a moment for room.
    */
    void draw (const std::vector<const BenchPedal*>& pedals, const juce::StringArray& below, bool last);

    /** Clears the block drawn, where a line is to be written: the next frame draws the block below it. */
    void clear();

    /** A frame at most this often, while the pedals stream. */
    static constexpr int frameEveryMs = 200;

private:
    BenchTerminalView::Row rowOf (const BenchPedal& pedal) const;
    static juce::String endingOf (const BenchPedal& pedal);
    static std::vector<juce::int64> pacingLeftOf (const FirmwareImageCheck& check);

    const ConsoleStreams& console;
    const std::vector<juce::int64> msLeftAfter; // the pacing still to go after each count of messages sent
    BenchTerminalView view;
    double drawnMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BenchBlock)
};
