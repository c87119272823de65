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

    /** Which of a pedal's events get a line; a terminal's block of bars shows the others. The summary has its lines always. */
    enum class Lines
    {
        events, // its start, every 10 % and its end
        ends, // its end alone
        none
    };

    BenchReport (const ConsoleStreams& console, bool json, Image image, Lines lines = Lines::events);

    void started (const BenchPedal& pedal);
    void progressed (const BenchPedal& pedal, int percent);
    void ended (const BenchPedal& pedal);
    void summary (const juce::String& text);

    /** The object of one event: its name, the pedal's port and numbers, the image and the program. */
    juce::var eventOf (const juce::String& event, const BenchPedal& pedal) const;

    /** Where a line or an object may wait for room, once: longer would hold every pedal's stream. */
    static constexpr int waitMs = 2000;

private:
    void say (const juce::String& line, int maxWaitMs, Lines least);
    void emit (const juce::var& object, int maxWaitMs);
    bool outputTakes (int maxWaitMs) const;

    const ConsoleStreams& console;
    const bool json;
    const Lines lines;
    const Image image;

    JUCE_DECLARE_NON_COPYABLE (BenchReport)
};
