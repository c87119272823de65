/*
 * Passes queries and open requests to the layer it owns and returns the answers unchanged, so that
 * a derived layer overrides just what it alters, as CountingDeviceLayer does with
 * openOutputDevice.
 */
#include "ForwardingDeviceLayer.h"

ForwardingDeviceLayer::ForwardingDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToForwardTo)
    : devices (std::move (devicesToForwardTo))
{
    // Checks the member because the parameter has already been moved from; the methods below use
    // it without a null test.
    jassert (devices != nullptr);
}

juce::Array<juce::MidiDeviceInfo> ForwardingDeviceLayer::getOutputDevices()
{
    return devices->getOutputDevices();
}

juce::Array<juce::MidiDeviceInfo> ForwardingDeviceLayer::getInputDevices()
{
    return devices->getInputDevices();
}

juce::String ForwardingDeviceLayer::getOutputSocket (const juce::String& identifier)
{
    return devices->getOutputSocket (identifier);
}

std::unique_ptr<MidiDeviceLayer::OutputDevice> ForwardingDeviceLayer::openOutputDevice (const juce::String& identifier)
{
    return devices->openOutputDevice (identifier);
}

std::unique_ptr<MidiDeviceLayer::InputDevice> ForwardingDeviceLayer::openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback)
{
    return devices->openInputDevice (identifier, callback);
}
