// Watches the port selector as the window has it, on the system's MIDI devices, and writes
// a line whenever what a user would see changes: the ports offered, the port chosen, and
// whether it is open. Used inside the test guest, where a USB pedal is plugged in and out
// while this runs.
//
//   firmflow_portwatch NAME SECONDS
//
// Chooses the port named NAME, as a user would, as soon as it is offered. Lines:
//   <ms> ready
//   <ms> ports <name>|<name>|...
//   <ms> selected <text> connected|disconnected
// where <ms> is the wall clock in milliseconds (the guest's shell stamps its own steps with
// `date +%s%3N`, on the same clock).

#include "transport/MidiInterfaceClass.h"

#include <iostream>

namespace
{
juce::ComboBox* outputSelector (MidiInterfaceClass& transport)
{
    for (auto* child : transport.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            return box;

    return nullptr;
}

void say (const juce::String& line)
{
    std::cout << juce::Time::currentTimeMillis() << " " << line << std::endl;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: firmflow_portwatch NAME SECONDS" << std::endl;
        return 2;
    }

    const juce::String wanted (argv[1]);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) (juce::String (argv[2]).getIntValue() * 1000);

    const juce::ScopedJuceInitialiser_GUI toolkit;
    MidiInterfaceClass transport (true, false);
    auto* selector = outputSelector (transport);

    juce::String shownPorts, shownSelection;
    say ("ready");

    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        juce::StringArray names;
        int wantedId = 0;

        for (const auto& port : transport.getOutputPorts())
        {
            names.add (port.name);

            if (port.name == wanted)
                wantedId = port.itemId;
        }

        if (const auto ports = names.joinIntoString ("|"); ports != shownPorts)
            say ("ports " + (shownPorts = ports));

        if (wantedId != 0 && selector->getText() == "(Disconnected)" && ! shownSelection.startsWith (wanted))
            selector->setSelectedId (wantedId, juce::sendNotificationAsync);

        if (const auto selection = selector->getText() + (transport.IsConnected() ? " connected" : " disconnected"); selection != shownSelection)
            say ("selected " + (shownSelection = selection));
    }

    return 0;
}
