/*
 * Lists the MIDI output ports as tab-separated lines. run() builds a transport on the device layer
 * that devices() picks, reads its ports through listOutputs() and hands them to print().
 */
#include "PortsCommand.h"

#include "transport/JuceMidiDeviceLayer.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <iostream>

PortsCommand::PortsCommand (bool simulateToo)
    : simulate (simulateToo)
{
}

int PortsCommand::run()
{
    // Declared first and so destroyed last: the toolkit is up for the transport's whole life.
    const juce::ScopedJuceInitialiser_GUI toolkit;
    MidiInterfaceClass transport (true, false, devices (simulate ? std::make_shared<SimulatedPedal>() : nullptr));
    const auto ports = listOutputs (transport);

    // The hint goes to the error output, so that standard output carries nothing but port lines.
    if (ports.empty())
        std::cerr << "firmflow: no MIDI output ports here (firmflow ports --simulate also lists the simulated pedal)" << std::endl;

    print (ports, std::cout);
    return 0;
}

std::vector<PortsCommand::Port> PortsCommand::listOutputs (MidiInterfaceClass& transport)
{
    const auto outputs = transport.getOutputPorts();
    std::vector<Port> ports;
    ports.reserve (outputs.size());

    for (const auto& port : outputs)
        ports.push_back ({ port.itemId, port.name });

    return ports;
}

std::unique_ptr<MidiDeviceLayer> PortsCommand::devices (std::shared_ptr<SimulatedPedal> pedal)
{
    // A null pedal means that none is offered, and the plain device layer is used.
    if (pedal != nullptr)
        return SimulatedPedalDeviceLayer::onToolkitMidi (std::move (pedal));

    return std::make_unique<JuceMidiDeviceLayer>();
}

void PortsCommand::print (const std::vector<Port>& ports, std::ostream& out)
{
    for (const auto& port : ports)
        out << port.itemId << "\t" << port.name << "\n";

    out << std::flush;
}
