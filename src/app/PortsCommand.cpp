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
    const juce::ScopedJuceInitialiser_GUI toolkit;
    MidiInterfaceClass transport (true, false, devices (simulate ? std::make_shared<SimulatedPedal>() : nullptr));
    const auto ports = listOutputs (transport);

    if (ports.empty())
        std::cerr << "firmflow: no MIDI output ports here (firmflow ports --simulate also lists the simulated pedal)" << std::endl;

    print (ports, std::cout);
    return 0;
}

std::vector<PortsCommand::Port> PortsCommand::listOutputs (MidiInterfaceClass& transport)
{
    // Read from the selector itself, so that the ids are the ones a user's choice gives.
    juce::ComboBox* selector = nullptr;

    for (auto* child : transport.getChildren())
        if (child->getName() == "Output Selector")
            selector = dynamic_cast<juce::ComboBox*> (child);

    std::vector<Port> ports;

    if (selector == nullptr)
        return ports;

    // "(Disconnected)" has the id after the devices' ids (n + 1 for n devices).
    const auto disconnectedId = selector->getNumItems();

    for (int i = 0; i < selector->getNumItems(); ++i)
        if (selector->getItemId (i) != disconnectedId)
            ports.push_back ({ selector->getItemId (i), selector->getItemText (i) });

    return ports;
}

std::unique_ptr<MidiDeviceLayer> PortsCommand::devices (std::shared_ptr<SimulatedPedal> pedal)
{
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
