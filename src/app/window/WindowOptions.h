#pragma once

#include <juce_core/juce_core.h>

/** What the command line asks of the updater window. */
struct WindowOptions
{
    bool simulate = false; // also offer the simulated pedal
    juce::String firmwarePath; // the image file to send instead of the built-in one; empty for that one
};
