#pragma once

#include "MidiDeviceLayer.h"

/**
    The toolkit's MIDI devices (the ALSA sequencer on Linux, where the client carries
    the program's name). What the program uses.
*/
class JuceMidiDeviceLayer final : public MidiDeviceLayer
{
public:
    /** On Linux also keeps libasound from printing its own errors. */
    JuceMidiDeviceLayer();

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override;
    juce::Array<juce::MidiDeviceInfo> getInputDevices() override;
    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override;
    std::unique_ptr<InputDevice> openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiDeviceLayer)
};
