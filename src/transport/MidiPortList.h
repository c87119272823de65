#pragma once

#include "MidiDeviceLayer.h"

#include <vector>

/**
    The output ports as last listed, in list order, and the watch on the open one: one read
    without it may be the system failing to list it once (the sequencer busy), so it counts
    as gone only after readsMissingForLoss reads in a row without it. Message thread.
*/
class MidiPortList final
{
public:
    /** An output port as the selector offers it. */
    struct Port
    {
        int itemId;
        juce::String name; // as shown, with its " (2)" where another device has the name
        juce::String identifier; // the device's, stable while it stays plugged in
        juce::String socket = {}; // where it is plugged in ("1-1.2"), stable across replugging there; empty where not known or not asked
    };

    /** What a read of the system's list says of the open port. */
    enum class Watch
    {
        listed, // or nothing is open
        missingOnce, // missing, but not yet often enough to count as gone: read again soon
        gone
    };

    /** The open port counts as gone after this many reads in a row without it. */
    static constexpr int readsMissingForLoss = 2;

    /** Keeps the listed ports' names and identifiers, in list order. */
    void take (const juce::Array<juce::MidiDeviceInfo>& listed);

    /** True when the listed ports are the ones kept, names and identifiers, in the same order. */
    bool isSameAs (const juce::Array<juce::MidiDeviceInfo>& listed) const;

    int size() const { return names.size(); }
    const juce::StringArray& getNames() const { return names; }

    /** The identifier of the port at list position index; empty outside the list. */
    juce::String identifierAt (int index) const { return identifiers[index]; }

    /** The list position of the port with that identifier, or -1. */
    int indexOf (const juce::String& identifier) const { return identifiers.indexOf (identifier); }

    /** The ports with their item ids (list position + 1) and shown names; their sockets are not known here. */
    std::vector<Port> getPorts() const;

    /** Judges a new read of the system's list for the open port (isOpen false: nothing is open). */
    Watch watch (const juce::Array<juce::MidiDeviceInfo>& listed, bool isOpen, const juce::String& openIdentifier);

    /** Starts the count of missed reads again, as for a port newly opened or closed. */
    void forgetMissedReads() { missedReads = 0; }

    /** The names as the selector shows them: a repeated name gets " (2)", " (3)", ... */
    static juce::StringArray shownNames (const juce::StringArray& deviceNames);

private:
    // Names and identifiers as last listed; an item opens the identifier at its position.
    juce::StringArray names, identifiers;
    int missedReads = 0; // reads in a row that lacked the open port
};
