#include "app/commands/PortMatcher.h"

#include <gtest/gtest.h>

// What `upload --port` takes: an id, a name as shown or as typed, a part of a name, an identifier.

namespace
{
const std::vector<PortMatcher::Port> ports {
    { 1, "Midi Through Port-0", "14-0" },
    { 2, "Sofrex Vibrato MIDI 1", "24-0" },
    { 3, "Sofrex Vibrato MIDI 1 (2)", "28-0" },
    { 4, "USB MIDI Interface", "32-0" },
    { 5, "Simulated pedal", "firmflow-simulated-pedal" },
    { 6, "42", "40-0" }, // a device that happens to be named like an id
};

std::vector<int> idsOf (const PortMatcher::Result& result)
{
    std::vector<int> ids;

    for (const auto& port : result.matches)
        ids.push_back (port.itemId);

    return ids;
}
} // namespace

TEST (PortMatcher, TakesIdsNamesIdentifiersAndUniqueParts)
{
    const struct Case
    {
        const char* wanted;
        std::vector<int> expected;
    } cases[] = {
        // the name as shown, exactly
        { "Simulated pedal", { 5 } },
        { "Sofrex Vibrato MIDI 1 (2)", { 3 } },
        // the device name that two pedals of one model share: both, ambiguous
        { "Sofrex Vibrato MIDI 1", { 2, 3 } },
        // ids
        { "4", { 4 } },
        { "3", { 3 } },
        { "42", { 6 } }, // a name first, as it is shown
        { "7", {} },
        { "0", {} },
        // identifiers, as `ports` prints them
        { "firmflow-simulated-pedal", { 5 } },
        { "28-0", { 3 } },
        { "FIRMFLOW-Simulated-Pedal", { 5 } }, // in any case: Windows gives a path in upper or lower case
        // case does not matter where nothing matches exactly
        { "simulated pedal", { 5 } },
        { "SIMULATED PEDAL", { 5 } },
        { "sofrex vibrato midi 1 (2)", { 3 } },
        { "sofrex vibrato midi 1", { 2, 3 } },
        // a unique part of a name
        { "Simulated", { 5 } },
        { "usb", { 4 } },
        { "through", { 1 } },
        // a part that several names hold
        { "MIDI", { 1, 2, 3, 4 } },
        { "sofrex", { 2, 3 } },
        { "(2)", { 3 } },
        // nothing
        { "Sofrex Vibrato MIDI 2", {} },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wanted);
        const auto result = PortMatcher::find (ports, c.wanted);

        EXPECT_EQ (idsOf (result), c.expected);
        EXPECT_EQ (result.isUnique(), c.expected.size() == 1);
        EXPECT_EQ (result.isAmbiguous(), c.expected.size() > 1);
    }
}

TEST (PortMatcher, FindsNothingInAnEmptyList)
{
    EXPECT_TRUE (PortMatcher::find ({}, "1").matches.empty());
    EXPECT_TRUE (PortMatcher::find ({}, "Simulated pedal").matches.empty());
}

TEST (PortMatcher, TakesASocketExactlyAfterTheIdentifier)
{
    // Two pedals of one model on a hub, a two-port interface on one socket, ports without one.
    const std::vector<PortMatcher::Port> bench {
        { 1, "Midi Through Port-0", "14-0", {} },
        { 2, "Sofrex Vibrato MIDI 1", "24-0", "1-1.2" },
        { 3, "Sofrex Vibrato MIDI 1 (2)", "28-0", "1-1.3" },
        { 4, "UM-2 MIDI 1", "32-0", "2-1" },
        { 5, "UM-2 MIDI 2", "32-1", "2-1" },
        { 6, "Simulated pedal", "firmflow-simulated-pedal", {} },
        { 7, "1-1.3 Looper", "36-0", "3-1" }, // a name that starts like a socket
        { 8, "Synth", "40-0", "28-0" }, // a socket that reads as another port's identifier
    };

    const struct Case
    {
        const char* wanted;
        std::vector<int> expected;
    } cases[] = {
        { "1-1.2", { 2 } },
        { "1-1.3", { 3 } }, // before the part of a name
        { "2-1", { 4, 5 } }, // one device's ports: ambiguous
        { "3-1", { 7 } },
        { "28-0", { 3 } }, // the identifier first
        { "1-1", { 7 } }, // the hub's own socket is no pedal's: only a part of a name
        { "1-1.2:1.0", {} },
        { "1-1.20", {} },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wanted);
        EXPECT_EQ (idsOf (PortMatcher::find (bench, c.wanted)), c.expected);
    }
}
