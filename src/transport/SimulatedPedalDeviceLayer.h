#pragma once

#include "ForwardingDeviceLayer.h"
#include "SimulatedPedal.h"

#include <vector>

/**
    Another layer's devices plus the simulated pedals' outputs, each "Simulated pedal",
    listed after them while that pedal is plugged in; what is sent there goes to its pedal
    model, whose verdict the caller reads from it.
*/
class SimulatedPedalDeviceLayer final : public ForwardingDeviceLayer
{
public:
    SimulatedPedalDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToExtend, std::shared_ptr<SimulatedPedal> pedalToOffer);

    /** Several pedals of one model on one bench: the first with deviceIdentifier, pedal k with identifierOf (k). */
    SimulatedPedalDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToExtend, std::vector<std::shared_ptr<SimulatedPedal>> pedalsToOffer);

    /**
        The toolkit's MIDI devices and then the simulated pedal. With the environment variable
        FIRMFLOW_SIMULATED_PEDAL_UNPLUG_AFTER=N the pedal is unplugged right after it has taken
        N messages, as a cable pulled mid-update; with FIRMFLOW_SIMULATED_PEDAL_OPENS_AFTER_MS=N
        it is listed at once but opens only N ms later, as a pedal just restarted in update mode. With
        FIRMFLOW_SIMULATED_PEDAL_SHARED_WITH=A,B the programs A and B are connected to the pedal's port.
        With FIRMFLOW_SIMULATED_PEDAL_SOCKETS=S1,S2 pedal k is plugged into the k-th socket.
    */
    static std::unique_ptr<MidiDeviceLayer> onToolkitMidi (std::shared_ptr<SimulatedPedal> pedalToOffer);

    /** The toolkit's MIDI devices and then these pedals; the environment variables above act on the first. */
    static std::unique_ptr<MidiDeviceLayer> onToolkitMidi (std::vector<std::shared_ptr<SimulatedPedal>> pedalsToOffer);

    /** The device identifier of pedal number k, counted from 1. */
    static juce::String identifierOf (int k);

    static constexpr const char* deviceName = "Simulated pedal";
    static constexpr const char* deviceIdentifier = "firmflow-simulated-pedal";
    static constexpr const char* unplugAfterVariable = "FIRMFLOW_SIMULATED_PEDAL_UNPLUG_AFTER";
    static constexpr const char* opensAfterVariable = "FIRMFLOW_SIMULATED_PEDAL_OPENS_AFTER_MS";
    static constexpr const char* sharedWithVariable = "FIRMFLOW_SIMULATED_PEDAL_SHARED_WITH";
    static constexpr const char* socketsVariable = "FIRMFLOW_SIMULATED_PEDAL_SOCKETS";
    /** How many simulated pedals --simulate offers (1 when unset): a bench to try on the command line. */
    static constexpr const char* countVariable = "FIRMFLOW_SIMULATED_PEDALS";
    static constexpr int maxPedals = 16;

    /** Pedal k is plugged into the k-th socket; one beyond the list, or given as "", has none. */
    void setSockets (juce::StringArray socketsOfPedals) { sockets = std::move (socketsOfPedals); }

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override;
    juce::String getOutputSocket (const juce::String& identifier) override;
    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override;

private:
    std::vector<std::shared_ptr<SimulatedPedal>> pedals;
    juce::StringArray sockets; // by pedal, in order

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatedPedalDeviceLayer)
};
