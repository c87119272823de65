#include "SimulatedPedalDeviceLayer.h"

#include "JuceMidiDeviceLayer.h"

namespace
{
/** The open pedal: each message reaches the model the moment it is sent. */
class PedalOutputDevice final : public MidiDeviceLayer::OutputDevice
{
public:
    explicit PedalOutputDevice (std::shared_ptr<SimulatedPedal> pedalToFeed)
        : pedal (std::move (pedalToFeed)) {}

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        pedal->receive (message.getRawData(), (std::size_t) message.getRawDataSize());
    }

private:
    std::shared_ptr<SimulatedPedal> pedal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalOutputDevice)
};
} // namespace

SimulatedPedalDeviceLayer::SimulatedPedalDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToExtend, std::shared_ptr<SimulatedPedal> pedalToOffer)
    : devices (std::move (devicesToExtend))
    , pedal (std::move (pedalToOffer))
{
    jassert (devices != nullptr && pedal != nullptr);
}

std::unique_ptr<MidiDeviceLayer> SimulatedPedalDeviceLayer::onToolkitMidi (std::shared_ptr<SimulatedPedal> pedalToOffer)
{
    return std::make_unique<SimulatedPedalDeviceLayer> (std::make_unique<JuceMidiDeviceLayer>(), std::move (pedalToOffer));
}

juce::Array<juce::MidiDeviceInfo> SimulatedPedalDeviceLayer::getOutputDevices()
{
    auto list = devices->getOutputDevices();
    list.add (juce::MidiDeviceInfo (deviceName, deviceIdentifier));
    return list;
}

juce::Array<juce::MidiDeviceInfo> SimulatedPedalDeviceLayer::getInputDevices()
{
    return devices->getInputDevices();
}

std::unique_ptr<MidiDeviceLayer::OutputDevice> SimulatedPedalDeviceLayer::openOutputDevice (const juce::String& identifier)
{
    if (identifier == deviceIdentifier)
        return std::make_unique<PedalOutputDevice> (pedal);

    return devices->openOutputDevice (identifier);
}

std::unique_ptr<MidiDeviceLayer::InputDevice> SimulatedPedalDeviceLayer::openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback)
{
    return devices->openInputDevice (identifier, callback);
}
