#pragma once

#include "transport/MidiDeviceLayer.h"

#include <functional>

/**
    A device layer whose outputs the test supplies: the list comes from one function and
    each output is opened by another, so a test can put any output device behind the real
    MIDI transport. It has no inputs.
*/
class ScriptedDeviceLayer final : public MidiDeviceLayer
{
public:
    using ListOutputs = std::function<juce::Array<juce::MidiDeviceInfo>()>;
    using OpenOutput = std::function<std::unique_ptr<OutputDevice> (const juce::String& identifier)>;

    ScriptedDeviceLayer (ListOutputs listOutputs, OpenOutput openOutput);

    /** A fixed list of outputs; opening any other identifier fails. */
    ScriptedDeviceLayer (juce::Array<juce::MidiDeviceInfo> outputs, OpenOutput openOutput);

    /** Where each output is plugged in, as the system's layer would find it; none unless given. */
    using OutputSocket = std::function<juce::String (const juce::String& identifier)>;
    void setOutputSocket (OutputSocket socketOf) { outputSocket = std::move (socketOf); }

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override { return listOutputs(); }
    juce::String getOutputSocket (const juce::String& identifier) override { return outputSocket != nullptr ? outputSocket (identifier) : juce::String(); }
    juce::Array<juce::MidiDeviceInfo> getInputDevices() override { return {}; }
    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override;
    std::unique_ptr<InputDevice> openInputDevice (const juce::String&, juce::MidiInputCallback*) override { return nullptr; }

private:
    ListOutputs listOutputs;
    OpenOutput openOutput;
    OutputSocket outputSocket;
};
