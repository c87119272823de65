#pragma once

#include "ConsoleStreams.h"

#include <juce_core/juce_core.h>

/**
    `firmflow export FILE.syx`: writes the built-in image, byte for byte. The bytes go to a
    temporary file beside the target, which is then renamed into place, so the target is
    either left as it was or replaced whole. `firmflow export -` writes the image to the
    standard output instead (into a pipe or a file the shell opened), never to a terminal.
    Needs no display.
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
