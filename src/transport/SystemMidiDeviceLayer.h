#pragma once

#include "MidiDeviceLayer.h"

/**
    The system's MIDI outputs as the program opens them: on Linux our own ALSA outputs (a sound
    card's port raw, any other through the sequencer, whose client carries the program's name),
    on Windows our own winmm output and list; elsewhere, and for inputs, the toolkit's.
*/
class SystemMidiDeviceLayer final : public MidiDeviceLayer
{
public:
    /** On Linux also keeps libasound from printing its own errors. */
    SystemMidiDeviceLayer();

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override;
    juce::Array<juce::MidiDeviceInfo> getInputDevices() override;

    /** On Linux the USB device behind the port's sound card, on Windows the USB device in its interface path. */
    juce::String getOutputSocket (const juce::String& identifier) override;

    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override;
    std::unique_ptr<InputDevice> openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemMidiDeviceLayer)
};
