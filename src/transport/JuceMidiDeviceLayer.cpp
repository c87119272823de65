/*
 * Wraps the toolkit's open MIDI ports in the layer's own device types, so that a caller holds a
 * port by owning one object and closes it by deleting that. An identifier from the lists goes back
 * to the toolkit unchanged when a device is opened. A wrapper is made only round a port that did
 * open, which is why its methods use the pointer unchecked.
 */
#include "JuceMidiDeviceLayer.h"

namespace
{
class JuceOutputDevice final : public MidiDeviceLayer::OutputDevice
{
public:
    explicit JuceOutputDevice (std::unique_ptr<juce::MidiOutput> deviceToUse)
        : device (std::move (deviceToUse)) {}

    // On ALSA a SysEx goes out as one event on a non-blocking handle: this never waits for the port.
    void sendMessageNow (const juce::MidiMessage& message) override { device->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> device;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceOutputDevice)
};

class JuceInputDevice final : public MidiDeviceLayer::InputDevice
{
public:
    explicit JuceInputDevice (std::unique_ptr<juce::MidiInput> deviceToUse)
        : device (std::move (deviceToUse)) {}

    // The toolkit's input destructor stops delivery itself.
    void start() override { device->start(); }
    void stop() override { device->stop(); }

private:
    std::unique_ptr<juce::MidiInput> device;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceInputDevice)
};
} // namespace

juce::Array<juce::MidiDeviceInfo> JuceMidiDeviceLayer::getOutputDevices()
{
    return juce::MidiOutput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiDeviceLayer::getInputDevices()
{
    return juce::MidiInput::getAvailableDevices();
}

std::unique_ptr<MidiDeviceLayer::OutputDevice> JuceMidiDeviceLayer::openOutputDevice (const juce::String& identifier)
{
    // A port that does not open comes back null and is passed on as null, since a wrapper round it
    // would crash on the first send.
    if (auto device = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutputDevice> (std::move (device));

    return nullptr;
}

std::unique_ptr<MidiDeviceLayer::InputDevice> JuceMidiDeviceLayer::openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback)
{
    // The toolkit keeps the bare callback pointer, so the callback must outlive the returned
    // device.
    if (auto device = juce::MidiInput::openDevice (identifier, callback))
        return std::make_unique<JuceInputDevice> (std::move (device));

    return nullptr;
}
