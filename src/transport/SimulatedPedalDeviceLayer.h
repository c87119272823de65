#pragma once

#include "ForwardingDeviceLayer.h"
#include "SimulatedPedal.h"

/**
    Another layer's devices plus one more output, "Simulated pedal", listed after them while
    the pedal is plugged in; what is sent there goes to the pedal model handed in, whose
    verdict the caller reads from it.
*/
class SimulatedPedalDeviceLayer final : public ForwardingDeviceLayer
{
public:
    SimulatedPedalDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToExtend, std::shared_ptr<SimulatedPedal> pedalToOffer);

    /**
        The toolkit's MIDI devices and then the simulated pedal. With the environment variable
        FIRMFLOW_SIMULATED_PEDAL_UNPLUG_AFTER=N the pedal is unplugged right after it has taken
        N messages, as a cable pulled mid-update; with FIRMFLOW_SIMULATED_PEDAL_OPENS_AFTER_MS=N
        it is listed at once but opens only N ms later, as a pedal just restarted in update mode. With
        FIRMFLOW_SIMULATED_PEDAL_SHARED_WITH=A,B the programs A and B are connected to the pedal's port.
    */
    static std::unique_ptr<MidiDeviceLayer> onToolkitMidi (std::shared_ptr<SimulatedPedal> pedalToOffer);

    static constexpr const char* deviceName = "Simulated pedal";
    static constexpr const char* deviceIdentifier = "firmflow-simulated-pedal";
    static constexpr const char* unplugAfterVariable = "FIRMFLOW_SIMULATED_PEDAL_UNPLUG_AFTER";
    static constexpr const char* opensAfterVariable = "FIRMFLOW_SIMULATED_PEDAL_OPENS_AFTER_MS";
    static constexpr const char* sharedWithVariable = "FIRMFLOW_SIMULATED_PEDAL_SHARED_WITH";

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override;
    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override;

private:
    std::shared_ptr<SimulatedPedal> pedal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatedPedalDeviceLayer)
};
