#pragma once

#include "transport/MidiDeviceLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <ostream>
#include <vector>

class MidiInterfaceClass;
class SimulatedPedal;

/**
    `firmflow ports [--simulate]`: the output ports as the port selector offers them, one a
    line: the selector's item id, a tab, the device name. With --simulate the simulated pedal
    is listed too. Needs no display.
*/
class PortsCommand final
{
public:
    explicit PortsCommand (bool simulate);

    /** Prints the list; exit status 0, also when there is no port. */
    int run();

    struct Port
    {
        int itemId;
        juce::String name;
    };

    /** The devices of the output selector, in its order, without "(Disconnected)". Message thread. */
    static std::vector<Port> listOutputs (MidiInterfaceClass& transport);

    /** The toolkit's MIDI devices, and the pedal after them when there is one to offer. */
    static std::unique_ptr<MidiDeviceLayer> devices (std::shared_ptr<SimulatedPedal> pedal);

    /** Writes the list as `firmflow ports` does. */
    static void print (const std::vector<Port>& ports, std::ostream& out);

private:
    const bool simulate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortsCommand)
};
