#pragma once

#include <juce_core/juce_core.h>

/**
    `firmflow verify FILE.syx`: checks an image file as an upload would before it sends it,
    and prints what it found (messages, bytes, data blocks, the time the pacing takes) or
    every problem with its message number and byte offset. Needs no display.
*/
class VerifyCommand final
{
public:
    explicit VerifyCommand (juce::String path);

    /** The exit status: 0 when the image is fit to send, 1 when not or when the file cannot be read. */
    int run();

private:
    const juce::String path;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerifyCommand)
};
