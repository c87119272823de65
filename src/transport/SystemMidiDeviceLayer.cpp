#include "SystemMidiDeviceLayer.h"

#include "MidiSystem.h"
#include "transport/linux/AlsaMidiOutputDevice.h"
#include "transport/linux/AlsaPortSocket.h"
#include "transport/linux/AlsaRawMidiOutputDevice.h"
#include "transport/windows/WinMidiOutputDevice.h"
#include "transport/windows/WinMidiPortList.h"
#include "transport/windows/WinMidiSocket.h"

namespace
{
#if ! JUCE_LINUX && ! JUCE_WINDOWS
class JuceOutputDevice final : public MidiDeviceLayer::OutputDevice
{
public:
    explicit JuceOutputDevice (std::unique_ptr<juce::MidiOutput> deviceToUse)
        : device (std::move (deviceToUse)) {}

    // The toolkit keeps the system's result to itself: a message counts as taken.
    bool sendMessageNow (const juce::MidiMessage& message) override
    {
        device->sendMessageNow (message);
        return true;
    }

private:
    std::unique_ptr<juce::MidiOutput> device;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceOutputDevice)
};
#endif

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

SystemMidiDeviceLayer::SystemMidiDeviceLayer()
{
    // The list is read again every second: without a sequencer libasound would print a line a
    // second. What matters reaches the program as a result.
    MidiSystem::routeErrorsThroughOwnHandler();
}

juce::Array<juce::MidiDeviceInfo> SystemMidiDeviceLayer::getOutputDevices()
{
   #if JUCE_WINDOWS
    // Read from winmm itself, as our output opens them: the toolkit's list skips a device
    // winmm cannot describe (its positions are then not device ids) and names a second
    // device of one name "X-2".
    return WinMidiPortList::list (*WinMidiCalls::system());
   #else
    return juce::MidiOutput::getAvailableDevices();
   #endif
}

juce::Array<juce::MidiDeviceInfo> SystemMidiDeviceLayer::getInputDevices()
{
    return juce::MidiInput::getAvailableDevices();
}

juce::String SystemMidiDeviceLayer::getOutputSocket (const juce::String& identifier)
{
   #if JUCE_LINUX
    return AlsaPortSocket::system().ofPort (identifier);
   #elif JUCE_WINDOWS
    return WinMidiSocket::ofIdentifier (identifier);
   #else
    juce::ignoreUnused (identifier);
    return {};
   #endif
}

std::unique_ptr<MidiDeviceLayer::OutputDevice> SystemMidiDeviceLayer::openOutputDevice (const juce::String& identifier)
{
   #if JUCE_LINUX
    // A sound card's port is written through its raw MIDI device, which waits for room where
    // the sequencer's bridge would drop a message.
    if (auto hardware = AlsaRawMidiOutputDevice::open (identifier))
        return hardware;

    // Our own ALSA output reports what the toolkit's would swallow: a port that is gone.
    return AlsaMidiOutputDevice::open (identifier);
   #elif JUCE_WINDOWS
    // Our own winmm output checks what the toolkit's ignores, never waits without end for a
    // driver to give a buffer back, and finds the device again in winmm's list as it opens it.
    return WinMidiOutputDevice::open (identifier);
   #else
    if (auto device = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutputDevice> (std::move (device));

    return nullptr;
   #endif
}

std::unique_ptr<MidiDeviceLayer::InputDevice> SystemMidiDeviceLayer::openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback)
{
    if (auto device = juce::MidiInput::openDevice (identifier, callback))
        return std::make_unique<JuceInputDevice> (std::move (device));

    return nullptr;
}
