#pragma once

#include "BenchPedal.h"
#include "ConsoleStreams.h"

#include <juce_core/juce_core.h>

/**
    What the bench tells of each pedal: a line each (started, every 10 %, the end) and the
    summary, and with JSON one object a line on the output (the human lines then go to the
    error output). While pedals stream nothing waits for a slow reader: a progress line or
    object the output does not take at once is dropped; a start or an end may wait a moment.
    Main thread.
*/
class BenchReport final
{
public:
    /** What every JSON object carries of the image and of the program. */
    struct Image
    {
        juce::String product, version, sha256;
    };

    /** eventLines false: the lines of each pedal's events are left out (a terminal shows a block of bars instead); the summary stays. */
    BenchReport (const ConsoleStreams& console, bool json, Image image, bool eventLines = true);

    void started (const BenchPedal& pedal);
    void progressed (const BenchPedal& pedal, int percent);
    void ended (const BenchPedal& pedal);
    void summary (const juce::String& text);

    /** The object of one event: its name, the pedal's port and numbers, the image and the program. */
    juce::var eventOf (const juce::String& event, const BenchPedal& pedal) const;

    /** Where a line or an object may wait for room, once: longer would hold every pedal's stream. */
    static constexpr int waitMs = 2000;

private:
    void say (const juce::String& line, int maxWaitMs);
    void emit (const juce::var& object, int maxWaitMs);
    bool outputTakes (int maxWaitMs) const;

    const ConsoleStreams& console;
    const bool json;
    const bool eventLines;
    const Image image;

    JUCE_DECLARE_NON_COPYABLE (BenchReport)
};
