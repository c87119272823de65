#include "MidiDeviceLayerChoice.h"

#include "SystemMidiDeviceLayer.h"
#include "SimulatedPedalDeviceLayer.h"

std::unique_ptr<MidiDeviceLayer> MidiDeviceLayerChoice::devices (std::shared_ptr<SimulatedPedal> pedalToOffer)
{
    if (pedalToOffer != nullptr)
        return SimulatedPedalDeviceLayer::onToolkitMidi (std::move (pedalToOffer));

    return std::make_unique<SystemMidiDeviceLayer>();
}
