/*
 * Checks how the outputs winmm reports become the names, identifiers and device ids the program
 * works with. Devices are scripted into ScriptedWinMidiCalls and read back through
 * MidiInterfaceClass, or straight through WinMidiPortList. PortMatcher and PortsCommand run on the
 * transport's ports, so what a user reads or types is checked against the same list. The script is
 * set before a transport reads it; the last test also changes it under an open one.
 */
#include "app/commands/PortMatcher.h"
#include "app/commands/PortsCommand.h"
#include "support/MessageLoop.h"
#include "support/ScriptedWinMidiCalls.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/windows/WinMidiPortList.h"

#include <gtest/gtest.h>

#include <sstream>

// How the Windows program lists winmm's outputs: one naming rule on every platform ("X" and
// "X (2)" for two devices of one name, whatever number Windows put on them) and identifiers
// that stay with their device, or go when nothing tells it from another of its name.

namespace
{
using Device = ScriptedWinMidiCalls::Device;

const juce::String vibrato = ScriptedWinMidiCalls::pedalName;
// The two paths differ only in the instance part, 8&1C3B2E4&0&0000 against 8&2D4C3F5&0&0000, as
// for two units of one model. They are in mixed case on purpose, because identifiers are expected
// in lower case.
const juce::String pathA = "\\\\?\\USB#VID_1209&PID_5F0A&MI_00#8&1C3B2E4&0&0000#{6994AD04-93EF-11D0-A3CC-00A0C9223196}\\GLOBAL";
const juce::String pathB = "\\\\?\\USB#VID_1209&PID_5F0A&MI_00#8&2D4C3F5&0&0000#{6994AD04-93EF-11D0-A3CC-00A0C9223196}\\GLOBAL";
// Already in lower case, so the table can expect it unchanged; the rows add "#1" and "#2" to make
// two devices of it.
const juce::String servicePath = "\\\\?\\swd#midisrv#midiu_ksa_1209_5f0a#{e7cce071-3c03-423f-88d3-f1045d02552b}";

/** The transport's ports on the scripted driver's list, as the selector and `ports` show them. */
std::vector<MidiInterfaceClass::Port> transportPorts (std::shared_ptr<ScriptedWinMidiCalls> calls)
{
    const MidiInterfaceClass transport (true, false, scriptedWinmmLayer (std::move (calls)));
    return transport.getOutputPortsWithSockets();
}

// Keeps the order of the ports, so comparing the result checks the order of the list as well as
// the names.
juce::StringArray namesOf (const std::vector<MidiInterfaceClass::Port>& ports)
{
    juce::StringArray names;

    for (const auto& port : ports)
        names.add (port.name);

    return names;
}
} // namespace

TEST (WinMidiPortList, TwoDevicesOfOneNameAreXAndX2WhateverNumberWindowsGaveThem)
{
    struct Case
    {
        const char* name;
        std::vector<Device> devices;
        juce::StringArray shown;
        juce::StringArray identifiers;
        int matchesOfTheSharedName; // `--port "Sofrex Vibrato MIDI 1"`
    };

    const auto a = pathA.toLowerCase();
    const auto b = pathB.toLowerCase();

    // The order shown does not have to be the driver's: with "2- X" on path B listed first, the
    // plain name on path A still comes first. Numbers are counted afresh when two devices share a
    // name, so "X (2)" and "X (3)" become "X" and "X (2)", while a lone "X (2)" keeps its number.
    // Without a path the name itself is the identifier, with "[1 of 2]" added where it is shared.
    const Case cases[] = {
        { "one name twice (the toolkit made the second \"X-2\")", { { vibrato, pathA }, { vibrato, pathB } },
          { vibrato, vibrato + " (2)" }, { a, b }, 2 },
        { "the classic stack's \"2- X\"", { { vibrato, pathA }, { "2- " + vibrato, pathB } },
          { vibrato, vibrato + " (2)" }, { a, b }, 2 },
        { "the classic stack's \"2- X\" listed first", { { "2- " + vibrato, pathB }, { vibrato, pathA } },
          { vibrato, vibrato + " (2)" }, { a, b }, 2 },
        { "the MIDI service's \"X (2)\", paths in lower case", { { vibrato, servicePath + "#1" }, { vibrato + " (2)", servicePath + "#2" } },
          { vibrato, vibrato + " (2)" }, { servicePath + "#1", servicePath + "#2" }, 2 },
        { "the service's \"X (2)\" and \"X (3)\", the first pedal gone", { { vibrato + " (2)", pathA }, { vibrato + " (3)", pathB } },
          { vibrato, vibrato + " (2)" }, { a, b }, 2 },
        { "the service's \"X (2)\" alone: left as it is", { { vibrato + " (2)", pathB } },
          { vibrato + " (2)" }, { b }, 1 },
        { "a port the user renamed", { { vibrato, pathA }, { "Stage Vibrato", pathB } },
          { vibrato, "Stage Vibrato" }, { a, b }, 1 },
        { "a user's name with a number in it", { { vibrato, pathA }, { "Looper (2)", pathB } },
          { vibrato, "Looper (2)" }, { a, b }, 1 },
        { "no paths: the name, counted where it is shared", { { vibrato, {} }, { "2- " + vibrato, {} }, { "Looper", {} } },
          { vibrato, vibrato + " (2)", "Looper" }, { vibrato + " [1 of 2]", vibrato + " [2 of 2]", "Looper" }, 2 },
        { "two ports of one device share its path: their names added", { { "UM-2", pathA }, { "MIDIOUT2 (UM-2)", pathA } },
          { "UM-2", "MIDIOUT2 (UM-2)" }, { a + "|UM-2", a + "|MIDIOUT2 (UM-2)" }, 0 },
    };

    for (const auto& c : cases)
    {
        // The rows share their assertions, so the trace is what tells which row failed.
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedWinMidiCalls>();
        calls->setDevices (c.devices);
        const auto ports = transportPorts (calls);

        EXPECT_EQ (namesOf (ports), c.shown);
        juce::StringArray identifiers;

        for (const auto& port : ports)
            identifiers.add (port.identifier);

        EXPECT_EQ (identifiers, c.identifiers);

        // The search is for the plain name in each row, whatever the row shows. "X (2)" answers to
        // it too: a pair gives 2, the lone "X (2)" gives 1 and the UM-2 row gives 0.
        const auto match = PortMatcher::find (ports, vibrato);
        EXPECT_EQ ((int) match.matches.size(), c.matchesOfTheSharedName);
    }
}

TEST (WinMidiPortList, TwoPedalsOfOneModelArePrintedAndRefusedByTheSharedNameAsOnLinux)
{
    auto calls = std::make_shared<ScriptedWinMidiCalls>();
    calls->setDevices ({ { ScriptedWinMidiCalls::synthName, {} }, { vibrato, pathA }, { "2- " + vibrato, pathB } });
    const auto ports = transportPorts (calls);

    std::ostringstream printed;
    PortsCommand::print (ports, printed);
    // Columns are separated by tabs: item number, name, identifier, socket. The synth has no path,
    // so its line ends after the name.
    EXPECT_EQ (juce::String (printed.str()),
               "1\tMicrosoft GS Wavetable Synth\n2\t" + vibrato + "\t" + pathA.toLowerCase() + "\t8&1c3b2e4&0&0000\n3\t" + vibrato + " (2)\t" + pathB.toLowerCase() + "\t8&2d4c3f5&0&0000\n");

    // The usage error lists both; each is taken by its full name as shown or its identifier.
    EXPECT_TRUE (PortMatcher::find (ports, vibrato).isAmbiguous());
    const auto second = PortMatcher::find (ports, vibrato + " (2)");
    ASSERT_TRUE (second.isUnique());
    EXPECT_EQ (second.matches.front().identifier, pathB.toLowerCase());
    // The search text has the path's capitals while the identifier is in lower case, so this match
    // has to ignore case.
    const auto byPath = PortMatcher::find (ports, pathB);
    ASSERT_TRUE (byPath.isUnique()) << "the path as the classic stack writes it";
    // Item numbers start at 1 and follow the list: the synth is 1, the first pedal 2 and the
    // second 3.
    EXPECT_EQ (byPath.matches.front().itemId, 3);
    const auto bySocket = PortMatcher::find (ports, "8&2d4c3f5&0&0000");
    ASSERT_TRUE (bySocket.isUnique()) << "the socket as `ports` prints it";
    EXPECT_EQ (bySocket.matches.front().itemId, 3);
}

TEST (WinMidiPortList, ADeviceWinmmCannotDescribeLeavesAGapAndTheIdsAfterItKeepTheirValue)
{
    auto calls = std::make_shared<ScriptedWinMidiCalls>();
    calls->setDevices ({ { ScriptedWinMidiCalls::synthName, {} }, { "Broken driver", {}, WinMidiCalls::badDeviceId }, { vibrato, pathA } });
    const auto ports = WinMidiPortList::read (*calls);

    // Stops the test here if the size is wrong, because ports[1] is read next.
    ASSERT_EQ (ports.size(), 2u);
    EXPECT_EQ (ports[1].name, vibrato);
    // The pedal is second in the list, at index 1, but third for winmm, which counts 0, 1, 2
    // including the device that failed. Taking the index for the id would open the wrong output.
    EXPECT_EQ (ports[1].deviceId, 2u);
    EXPECT_EQ (WinMidiPortList::findDeviceId (*calls, pathA.toLowerCase()), std::optional<unsigned> (2));
}

TEST (WinMidiPortList, TellsWindowsNumbersFromNamesThatOnlyLookAlike)
{
    // The number is cut out wherever it stands: in front, at the end, before a suffix or inside
    // brackets. A result of 1 means no number was found, and the name then comes back whole. A
    // written 1 is not taken as a number, nor is a "-2" that belongs to the name, and "(2)" alone
    // stays since nothing would be left of it.
    const struct Case
    {
        const char* name;
        const char* shared;
        int number;
    } cases[] = {
        { "2- USB MIDI", "USB MIDI", 2 },
        { "3 - USB MIDI", "USB MIDI", 3 },
        { "USB MIDI (2)", "USB MIDI", 2 },
        { "USB MIDI (12)", "USB MIDI", 12 },
        { "MIDIOUT2 (2- USB MIDI)", "MIDIOUT2 (USB MIDI)", 2 },
        { "USB MIDI (2) group 1", "USB MIDI group 1", 2 },
        { "USB MIDI", "USB MIDI", 1 },
        { "1- USB MIDI", "1- USB MIDI", 1 },
        { "USB MIDI (1)", "USB MIDI (1)", 1 },
        { "MIDIOUT2 (UM-2)", "MIDIOUT2 (UM-2)", 1 },
        { "USB-MIDI - Port", "USB-MIDI - Port", 1 },
        { "Port-2", "Port-2", 1 },
        { "(2)", "(2)", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto [shared, number] = WinMidiPortList::splitWindowsNumber (c.name);
        EXPECT_EQ (shared, juce::String (c.shared));
        EXPECT_EQ (number, c.number);
    }
}

TEST (WinMidiPortList, AChoiceStaysWithItsPedalOrIsDroppedWhenTheFirstOfTwoIsUnplugged)
{
    // With a path the choice follows its pedal; without one nothing tells the two apart once
    // one has gone, so the choice is dropped, never moved to the other pedal.
    struct Case
    {
        const char* name;
        juce::String firstPath, secondPath;
        int chosenItem; // 1: the first pedal, 2: the second
        juce::String shownAfter; // the selector's text once the first pedal has gone
        bool stillOpen;
    };

    // In the rows without paths the two pedals are told apart only by "[1 of 2]" and "[2 of 2]".
    // Once one has gone, the other is identified by the plain name, so neither earlier identifier
    // is found again.
    const Case cases[] = {
        { "paths, the second chosen: still chosen, now shown without its number", pathA, pathB, 2, vibrato, true },
        { "paths, the first chosen: dropped", pathA, pathB, 1, "(Disconnected)", false },
        { "no paths, the second chosen: dropped", {}, {}, 2, "(Disconnected)", false },
        { "no paths, the first chosen: dropped, not moved to the second", {}, {}, 1, "(Disconnected)", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedWinMidiCalls>();
        calls->setDevices ({ { vibrato, c.firstPath }, { vibrato, c.secondPath } });
        // The transport gets a copy of the pointer, so the test can still change the device list
        // behind it.
        MidiInterfaceClass transport (true, false, scriptedWinmmLayer (calls));
        transport.setOutputDevice (c.chosenItem);
        // Handles whatever messages the choice has posted before the connection is looked at.
        pumpMessages();
        ASSERT_TRUE (transport.IsConnected());

        // Two reads in a row without a device tell that it has gone.
        calls->setDevices ({ { vibrato, c.secondPath } });
        transport.refreshOutputDevices();
        transport.refreshOutputDevices();

        // The selector is found by its type among the transport's direct children. The last combo
        // box wins, so a second one there would need another way to tell them apart.
        juce::ComboBox* selector = nullptr;

        for (auto* child : transport.getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                selector = box;

        ASSERT_NE (selector, nullptr);
        EXPECT_EQ (selector->getText(), c.shownAfter);
        EXPECT_EQ (transport.IsConnected(), c.stillOpen);
    }
}
