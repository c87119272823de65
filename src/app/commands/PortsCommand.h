#pragma once

#include "ConsoleStreams.h"

#include "transport/MidiInterfaceClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>
#include <vector>

/**
    `firmflow ports [--simulate]`: the output ports as the selector offers them, one a line
    (item id, tab, name as shown, tab, device identifier, tab, socket); where there is no MIDI
    system at all, it says so once. Needs no display.
*/
class PortsCommand final
{
public:
    explicit PortsCommand (bool simulate);

    /**
        Prints the list. Exit status 0 when the MIDI system is there (also with no port in
        it) or a port is listed; 1 when there is no MIDI system and nothing to list.
    */
    int run (const ConsoleStreams& console);

    using Port = MidiInterfaceClass::Port;

    /** Writes the list as `firmflow ports` does: id, name, identifier and socket, tab-separated. */
    static void print (const std::vector<Port>& ports, std::ostream& out);

    /** The port's socket as the list and the bench's summary show it: noSocket where it has none. */
    static juce::String socketShown (const Port& port);

    /** What stands for the socket of a port that has none (a virtual port, a device without a path). */
    static constexpr const char* noSocket = "-";

private:
    const bool simulate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortsCommand)
};
