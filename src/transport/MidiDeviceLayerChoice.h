#pragma once

#include "MidiDeviceLayer.h"

#include <memory>
#include <vector>

class SimulatedPedal;

/**
    The devices every front end offers (the window, `ports`, `upload`): the system's, and
    after them the simulated pedal when one is given. Chosen here only. Message thread.
*/
class MidiDeviceLayerChoice final
{
public:
    /** The system's devices, with the pedal (may be null) listed after them. */
    static std::unique_ptr<MidiDeviceLayer> devices (std::shared_ptr<SimulatedPedal> pedalToOffer);

    /** The system's devices, with these pedals (none: no simulated pedal) listed after them. */
    static std::unique_ptr<MidiDeviceLayer> devices (std::vector<std::shared_ptr<SimulatedPedal>> pedalsToOffer);

    MidiDeviceLayerChoice() = delete;
};
