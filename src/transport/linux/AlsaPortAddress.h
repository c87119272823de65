#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    An ALSA sequencer port as its device identifier names it, "client-port" in decimal
    ("20-0"): what both ALSA outputs address. Any thread.
*/
struct AlsaPortAddress final
{
    int client = -1;
    int port = -1;

    /** The address the identifier names; nothing unless it is two runs of digits joined by '-'. */
    static std::optional<AlsaPortAddress> parse (const juce::String& identifier);
};
