#pragma once

#include <juce_core/juce_core.h>

/**
    The operating system's MIDI service as a whole, before any device is touched (on Linux
    the ALSA sequencer): libasound's own error prints are routed to a quiet handler, and the
    program says what is wrong once, in its own words.
*/
class MidiSystem final
{
public:
    /** Routes libasound's error printing through the program's quiet handler. Call once, first thing. */
    static void routeErrorsThroughOwnHandler();

    /** How many errors libasound has reported to the handler since the program started. */
    static int getNumErrorsRouted() noexcept;

    /** Empty when MIDI is there to use; else what is missing, in a few words. Message thread. */
    static juce::String findProblem();

    static constexpr const char* missingText = "no MIDI system found (ALSA sequencer missing)";

private:
    MidiSystem() = delete;
};
