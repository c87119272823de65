#pragma once

#include "ConsoleStreams.h"

#include <juce_core/juce_core.h>

/**
    `firmflow verify FILE.syx [--sha256 HEX]`: checks an image file as an upload would and
    prints what it found (messages, bytes, blocks, pacing time, SHA-256) or every problem;
    given the maker's SHA-256, also whether the file is that image. Needs no display.
*/
class VerifyCommand final
{
public:
    /** publishedSha256: empty, or 64 hex digits in any case, blanks and colons allowed. */
    explicit VerifyCommand (juce::String path, juce::String publishedSha256 = {});

    /** The exit status: 0 when the image is fit to send (and is the published one), 1 when not or when the file cannot be read. */
    int run (const ConsoleStreams& console);

private:
    const juce::String path;
    const juce::String published; // normalised; empty when none was given

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerifyCommand)
};
