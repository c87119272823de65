#pragma once

#include <juce_core/juce_core.h>

/**
    The physical identity of a winmm output, read from the device interface path in its
    identifier: the instance of the USB device behind it, which is the device's serial number,
    or where it has none a name Windows made from the hub port it is plugged into. Other
    paths (the MIDI service's software devices) and ports without a path have none.
    Any thread.
*/
class WinMidiSocket final
{
public:
    /** The socket in an identifier as WinMidiPortList makes it; empty where it holds no USB path. */
    static juce::String ofIdentifier (const juce::String& identifier);

    /** "\\?\usb#vid_1209&pid_5f0a#sv-0042#{...}\global" gives "sv-0042"; empty for any other path. */
    static juce::String ofInterfacePath (const juce::String& path);

private:
    WinMidiSocket() = delete;
};
