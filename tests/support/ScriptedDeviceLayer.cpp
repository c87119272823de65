/*
 * Listing and opening go through functions that the layer holds. The constructor for a fixed list
 * wraps its array in two such functions, so both forms work the same way afterwards.
 */
#include "ScriptedDeviceLayer.h"

ScriptedDeviceLayer::ScriptedDeviceLayer (ListOutputs list, OpenOutput open)
    : listOutputs (std::move (list)), openOutput (std::move (open))
{
}

ScriptedDeviceLayer::ScriptedDeviceLayer (juce::Array<juce::MidiDeviceInfo> outputs, OpenOutput open)
    : ScriptedDeviceLayer ([outputs] { return outputs; },
                             [outputs, open = std::move (open)] (const juce::String& identifier) -> std::unique_ptr<OutputDevice>
                             {
                                 // An identifier that isn't in the copied list gives null without
                                 // a call to the test's function.
                                 for (auto& d : outputs)
                                     if (d.identifier == identifier)
                                         return open (identifier);

                                 return nullptr;
                             })
{
}

std::unique_ptr<MidiDeviceLayer::OutputDevice> ScriptedDeviceLayer::openOutputDevice (const juce::String& identifier)
{
    return openOutput (identifier);
}
