#pragma once

#include "ConsoleStreams.h"

#include <juce_core/juce_core.h>

/**
    `firmflow export FILE.syx|-`: writes the built-in image byte for byte, through a temporary
    file beside the target renamed into place (the target is left as it was or replaced
    whole), or to the standard output, never to a terminal. Needs no display.
*/
class ExportCommand final
{
public:
    explicit ExportCommand (juce::String path);

    /** The exit status: 0 written, 1 when the file could not be written (and nothing was). */
    int run (const ConsoleStreams& console);

    /** The path that means the standard output. */
    static constexpr const char* standardOutputPath = "-";

private:
    int writeToStandardOutput (const ConsoleStreams& console);

    const juce::String path;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportCommand)
};
