/*
 * Checks that WinMidiSocket::ofIdentifier takes the third '#' part of a USB interface path, in
 * lower case, and gives an empty string for the other identifiers listed.
 */
#include "transport/windows/WinMidiSocket.h"

#include <gtest/gtest.h>

// Where a winmm output's device is plugged in, read from the interface path in its identifier.

TEST (WinMidiSocket, IsTheUsbInstanceInTheInterfacePathAndNothingForOtherPaths)
{
    const struct Case
    {
        const char* name;
        juce::String identifier;
        juce::String socket;
    } cases[] = {
        { "a device with a serial number", "\\\\?\\usb#vid_1209&pid_5f0a#sv-0042#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global", "sv-0042" },
        { "the path as the classic stack writes it", "\\\\?\\USB#VID_1209&PID_5F0A#SV-0042#{6994AD04-93EF-11D0-A3CC-00A0C9223196}\\GLOBAL", "sv-0042" },
        { "an interface of a composite device: Windows' instance from its place",
          "\\\\?\\usb#vid_1209&pid_5f0a&mi_00#8&1c3b2e4&0&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global", "8&1c3b2e4&0&0000" },
        { "a device without a serial number: Windows' instance from its hub port",
          "\\\\?\\usb#vid_1209&pid_5f0a#5&2a9f7c1&0&3#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global", "5&2a9f7c1&0&3" },
        { "ports of one device share its path: the name added",
          "\\\\?\\usb#vid_0582&pid_0012&mi_01#7&3b1a2c4&0&0001#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global|midiout2 (um-2)", "7&3b1a2c4&0&0001" },
        { "devices that share a path: counted", "\\\\?\\usb#vid_1209&pid_5f0a#sv-0042#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global [2 of 2]", "sv-0042" },
        { "the MIDI service's software device", "\\\\?\\swd#midisrv#midiu_ksa_1209_5f0a#{e7cce071-3c03-423f-88d3-f1045d02552b}", {} },
        { "a device that is not on USB", "\\\\?\\root#media#0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global", {} },
        { "no path: the name", "Microsoft GS Wavetable Synth", {} },
        { "no path, counted", "Sofrex Vibrato MIDI 1 [2 of 2]", {} },
        { "a name holding '#'", "Synth #2", {} },
        { "a path cut short", "\\\\?\\usb#vid_1209&pid_5f0a#sv-0042", {} },
        { "nothing", {}, {} },
    };

    // The row's name is printed with a failure, as all rows share this one check.
    for (const auto& c : cases)
        EXPECT_EQ (WinMidiSocket::ofIdentifier (c.identifier), c.socket) << c.name;
}
