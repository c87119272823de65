#include "PortsCommand.h"

#include "CommandLine.h"
#include "ConsoleStreams.h"
#include "transport/MidiDeviceLayerChoice.h"
#include "transport/MidiSystem.h"
#include "transport/SimulatedPedal.h"

PortsCommand::PortsCommand (bool simulateToo)
    : simulate (simulateToo)
{
}

int PortsCommand::run (const ConsoleStreams& console)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;
    MidiInterfaceClass transport (true, false, MidiDeviceLayerChoice::devices (simulate ? std::make_shared<SimulatedPedal>() : nullptr));
    const auto ports = transport.getOutputPortsWithSockets();
    const auto problem = MidiSystem::findProblem();

    if (problem.isNotEmpty())
        console.err << "firmflow ports: " << problem << (ports.empty() ? "" : "; only the simulated pedal is listed") << std::endl;
    else if (ports.empty())
        console.err << "firmflow: no MIDI output ports here (firmflow ports --simulate also lists the simulated pedal)" << std::endl;

    print (ports, console.out);
    return problem.isNotEmpty() && ports.empty() ? CommandLine::exitFailed : CommandLine::exitOk;
}

void PortsCommand::print (const std::vector<Port>& ports, std::ostream& out)
{
    // The identifier only where it says more than the name (winmm's can be the name itself):
    // scripts that read "id, tab, name" go on reading such a list as before. The socket
    // comes after the identifier, so that the identifier stays the third column.
    for (const auto& port : ports)
    {
        out << port.itemId << "\t" << port.name;

        if (port.identifier != port.name || port.socket.isNotEmpty())
            out << "\t" << port.identifier << "\t" << socketShown (port);

        out << "\n";
    }

    out << std::flush;
}

juce::String PortsCommand::socketShown (const Port& port)
{
    return port.socket.isNotEmpty() ? port.socket : juce::String (noSocket);
}
