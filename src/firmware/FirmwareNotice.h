#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    How the image records tell the user something, such as a file that cannot be used: a
    title and a message, which the program passes on to its message boxes (connected once
    at start-up, before any record is made). Without a receiver a notice goes nowhere.
    Message thread.
*/
class FirmwareNotice final
{
public:
    using Receiver = std::function<void (const juce::String& title, const juce::String& message)>;

    /** Replaces the receiver; an empty one disconnects. */
    static void connect (Receiver receiver);

    static void tell (const juce::String& title, const juce::String& message);

private:
    FirmwareNotice() = delete;
};
