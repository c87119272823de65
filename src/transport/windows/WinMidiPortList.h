#pragma once

#include "WinMidiCalls.h"

#include <optional>
#include <utility>
#include <vector>

/**
    winmm's MIDI outputs as Firmflow lists them on Windows, read from winmm itself: the
    toolkit's list leaves out a device whose details winmm cannot give, so its positions are
    not device ids, and it names a second device of one name "X-2" where Linux shows "X (2)".

    Names: where Windows has told two devices of one name apart by a number of its own
    ("2- X" on the classic stack, "X (2)" in the MIDI service, and inside a further port's
    name: "MIDIOUT2 (2- X)", "X (2) group 1"), the number goes and the devices
    are listed under their shared name, the one Windows numbered 2 after the first, so that
    the transport names them "X" and "X (2)" as on every platform. A name with such a number
    and no other device of that name is left as it is: it may be the user's own.

    Identifiers: the device interface path, in lower case (the MIDI service gives it so, the
    classic stack in mixed case), stays with the device while it is plugged in. Ports of one
    device that share a path add their name. Without a path a device has only its name;
    devices that then share a name add "[k of n]", so that when one of them goes every one
    of their identifiers changes: a choice is dropped, never moved to the other pedal.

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
