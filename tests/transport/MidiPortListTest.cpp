/*
 * Checks MidiPortList alone, on hand-written lists, without a transport or message loop. take()
 * stores a list that naming, lookup and comparison then use, while watch() judges a fresh list
 * against the open port. Misses are remembered between watch() calls, so their order matters.
 */
#include "transport/MidiPortList.h"

#include <gtest/gtest.h>

namespace
{
// Lets a test write devices as pairs of name and identifier; empty braces give an empty list.
juce::Array<juce::MidiDeviceInfo> listOf (std::initializer_list<juce::MidiDeviceInfo> devices)
{
    return juce::Array<juce::MidiDeviceInfo> (devices);
}
} // namespace

TEST (MidiPortList, RepeatedNamesAreNumberedInListOrder)
{
    MidiPortList list;
    list.take (listOf ({ { "Pedal", "20-0" }, { "Synth", "24-0" }, { "Pedal", "28-0" }, { "Pedal", "32-0" } }));

    const auto ports = list.getPorts();
    ASSERT_EQ (ports.size(), 4u);
    EXPECT_EQ (ports[0].name, "Pedal");
    EXPECT_EQ (ports[2].name, "Pedal (2)");
    EXPECT_EQ (ports[3].name, "Pedal (3)");
    // Item ids are positions plus one, while indexOf counts from 0.
    EXPECT_EQ (ports[2].itemId, 3);
    EXPECT_EQ (ports[2].identifier, "28-0");
    EXPECT_EQ (list.indexOf ("24-0"), 1);
    EXPECT_EQ (list.indexOf ("99-0"), -1);
}

TEST (MidiPortList, TheSameListInAnotherOrderIsAnotherList)
{
    MidiPortList list;
    list.take (listOf ({ { "A", "1-0" }, { "B", "2-0" } }));

    EXPECT_TRUE (list.isSameAs (listOf ({ { "A", "1-0" }, { "B", "2-0" } })));
    // Order matters because item ids follow positions.
    EXPECT_FALSE (list.isSameAs (listOf ({ { "B", "2-0" }, { "A", "1-0" } })));
    // Equal names are not enough; identifiers are compared too.
    EXPECT_FALSE (list.isSameAs (listOf ({ { "A", "1-0" }, { "B", "3-0" } })));
}

TEST (MidiPortList, TheOpenPortIsGoneAfterTwoReadsInARowWithoutIt)
{
    MidiPortList list;
    const auto with = listOf ({ { "Pedal", "20-0" } });
    const auto without = listOf ({});

    EXPECT_EQ (list.watch (without, true, "20-0"), MidiPortList::Watch::missingOnce);
    // Without this reset the next miss would already report gone.
    EXPECT_EQ (list.watch (with, true, "20-0"), MidiPortList::Watch::listed); // the miss is forgotten
    EXPECT_EQ (list.watch (without, true, "20-0"), MidiPortList::Watch::missingOnce);
    EXPECT_EQ (list.watch (without, true, "20-0"), MidiPortList::Watch::gone);
}

TEST (MidiPortList, NothingOpenIsNeverMissing)
{
    MidiPortList list;

    EXPECT_EQ (list.watch (listOf ({}), false, {}), MidiPortList::Watch::listed);
    // A second call, because a wrongly counted miss would show by now.
    EXPECT_EQ (list.watch (listOf ({}), false, {}), MidiPortList::Watch::listed);
}

TEST (MidiPortList, ForgettingTheMissedReadsStartsTheCountAgain)
{
    MidiPortList list;
    const auto without = listOf ({});

    EXPECT_EQ (list.watch (without, true, "20-0"), MidiPortList::Watch::missingOnce);
    list.forgetMissedReads();
    // Without the forgetting, this would be the second miss and report gone.
    EXPECT_EQ (list.watch (without, true, "20-0"), MidiPortList::Watch::missingOnce);
}
