/*
 * Picks the device layer by whether a simulated pedal was given, and hands the caller a new layer
 * of its own on each call.
 */
#include "MidiDeviceLayerChoice.h"

#include "SimulatedPedalDeviceLayer.h"
#include "SystemMidiDeviceLayer.h"

std::unique_ptr<MidiDeviceLayer> MidiDeviceLayerChoice::devices (std::shared_ptr<SimulatedPedal> pedalToOffer)
{
    if (pedalToOffer != nullptr)
        return SimulatedPedalDeviceLayer::onToolkitMidi (std::move (pedalToOffer));

    return std::make_unique<SystemMidiDeviceLayer>();
}

std::unique_ptr<MidiDeviceLayer> MidiDeviceLayerChoice::devices (std::vector<std::shared_ptr<SimulatedPedal>> pedalsToOffer)
{
    // Only emptiness counts here: a vector holding one null pointer still takes this branch.
    if (! pedalsToOffer.empty())
        return SimulatedPedalDeviceLayer::onToolkitMidi (std::move (pedalsToOffer));

    return std::make_unique<SystemMidiDeviceLayer>();
}
