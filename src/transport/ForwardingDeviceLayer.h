#pragma once

#include "MidiDeviceLayer.h"

/**
    Another layer's devices, passed on unchanged: a layer that changes only part of what
    another one offers (counts what is sent, adds a device) derives from this and overrides
    just that part, calling these for the rest of it.
*/
class ForwardingDeviceLayer : public MidiDeviceLayer
{
public:
    explicit ForwardingDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToForwardTo);

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override;
    juce::Array<juce::MidiDeviceInfo> getInputDevices() override;
    juce::String getOutputSocket (const juce::String& identifier) override;
    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override;
    std::unique_ptr<InputDevice> openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback) override;

private:
    std::unique_ptr<MidiDeviceLayer> devices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForwardingDeviceLayer)
};
