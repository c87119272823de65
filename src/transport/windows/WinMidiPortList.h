#pragma once

#include "WinMidiCalls.h"

#include <optional>
#include <utility>
#include <vector>

/**
    winmm's MIDI outputs as Firmflow lists them on Windows, read from winmm itself (the
    toolkit's list skips devices and numbers names its own way); how names and identifiers
    are made is in docs/ARCHITECTURE.md, "Notes by class".
    Any thread; each call reads winmm's list afresh.
*/
class WinMidiPortList final
{
public:
    struct Port
    {
        unsigned deviceId; // winmm's id now; shifts when a device before it comes or goes
        juce::String name; // as listed, without the number Windows added
        juce::String identifier;
    };

    /** The outputs in winmm's order, devices of one name together. */
    static std::vector<Port> read (WinMidiCalls& calls);

    /** The same as name and identifier, as the device layer lists them. */
    static juce::Array<juce::MidiDeviceInfo> list (WinMidiCalls& calls);

    /** The device id that the identifier has in winmm's list now; nothing when it is not listed. */
    static std::optional<unsigned> findDeviceId (WinMidiCalls& calls, const juce::String& identifier);

    /**
        A name and the number Windows put on it to tell it from another device's: "2- X" and
        "X (2)" give "X" and 2; a name without such a number (or with 1) gives itself and 1.
    */
    static std::pair<juce::String, int> splitWindowsNumber (const juce::String& name);

private:
    WinMidiPortList() = delete;
};
