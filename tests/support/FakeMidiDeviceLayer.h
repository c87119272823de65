#pragma once

#include "transport/MidiDeviceLayer.h"

#include <map>
#include <mutex>
#include <vector>

/**
    A device list for tests. Outputs are identified "out-0", "out-1", ... and inputs
    "in-0", ... by their position in the list given at construction. Every open, close,
    start and stop is logged in one sequence ("open out-1", "close out-1", "fail out-2",
    "start in-0", ...), every message sent is kept with the identifier of its device,
    and a started input device can be made to deliver messages.

    The lists may be changed after a transport was built, as devices come and go; a
    device that is gone from the list still takes messages until its sends are refused
    (refuseSends), as platforms differ in which of the two they tell first. Any thread
    may send; everything else runs on the test's thread.
*/
class FakeMidiDeviceLayer final : public MidiDeviceLayer
{
public:
    struct Sent
    {
        juce::String identifier;
        std::vector<juce::uint8> bytes;
    };

    FakeMidiDeviceLayer (const juce::StringArray& outputNames, const juce::StringArray& inputNames);

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override { return outputs; }
    juce::Array<juce::MidiDeviceInfo> getInputDevices() override { return inputs; }
    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override;
    std::unique_ptr<InputDevice> openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback) override;

    /** Delivers a message from the input with that identifier if it is open and started; false otherwise. */
    bool deliver (const juce::String& identifier, const juce::MidiMessage& message);

    /** What happened to the devices; outlives the layer, so a test can read what its owner's destruction did. */
    class Record
    {
    public:
        juce::StringArray events() const;
        std::vector<Sent> sent() const;

    private:
        friend class FakeMidiDeviceLayer;
        mutable std::mutex lock; // guards both logs
        juce::StringArray eventLog;
        std::vector<Sent> sentLog;
    };

    std::shared_ptr<const Record> getRecord() const { return record; }
    juce::StringArray events() const { return record->events(); }
    std::vector<Sent> sent() const { return record->sent(); }

    juce::Array<juce::MidiDeviceInfo> outputs, inputs;

    /** Opening these identifiers fails (logged as "fail <identifier>"). */
    juce::StringArray failingIdentifiers;

    /** From now on the system refuses every message to that device (logged as "refuse <identifier>"). Any thread. */
    void refuseSends (const juce::String& identifier);

private:
    class FakeOutput;
    class FakeInput;

    void log (const juce::String& event);
    bool keepSent (const juce::String& identifier, const juce::MidiMessage& message);

    std::shared_ptr<Record> record = std::make_shared<Record>();
    juce::StringArray refusing; // guarded by the record's lock
    std::map<juce::String, FakeInput*> openInputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FakeMidiDeviceLayer)
};
