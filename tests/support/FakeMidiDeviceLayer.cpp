/*
 * Stands in for the system's MIDI devices in memory, so that a test can script failures and read
 * back what was done. Opening checks the current list and the failing identifiers, then hands out
 * a device object that reports back to this layer through a reference, so devices must be
 * destroyed before the layer. Events and sent messages go into a shared record behind one lock.
 */
#include "FakeMidiDeviceLayer.h"

class FakeMidiDeviceLayer::FakeOutput final : public MidiDeviceLayer::OutputDevice
{
public:
    FakeOutput (FakeMidiDeviceLayer& layerToUse, juce::String id)
        : layer (layerToUse), identifier (std::move (id)) {}
    // Outputs are not registered anywhere, so the same one can be open twice, and each closing is
    // logged.
    ~FakeOutput() override { layer.log ("close " + identifier); }

    bool sendMessageNow (const juce::MidiMessage& message) override { return layer.keepSent (identifier, message); }

private:
    FakeMidiDeviceLayer& layer;
    juce::String identifier;
};

class FakeMidiDeviceLayer::FakeInput final : public MidiDeviceLayer::InputDevice
{
public:
    FakeInput (FakeMidiDeviceLayer& layerToUse, juce::String id, juce::MidiInputCallback* callbackToUse)
        : layer (layerToUse), identifier (std::move (id)), callback (callbackToUse)
    {
        // A raw pointer, not ownership: the caller holds the device. openInputDevice() turns down
        // an identifier that is already here, so no entry is overwritten.
        layer.openInputs[identifier] = this;
    }

    // Like the toolkit's input: deleting it stops delivery first.
    ~FakeInput() override
    {
        // A started input logs "stop in-0" and then "close in-0"; one that is not running logs
        // only the close.
        if (started)
            stop();

        // Removed before the object goes, so deliver() cannot reach a dead device and the
        // identifier can be opened again.
        layer.openInputs.erase (identifier);
        layer.log ("close " + identifier);
    }

    void start() override
    {
        started = true;
        layer.log ("start " + identifier);
    }

    void stop() override
    {
        started = false;
        layer.log ("stop " + identifier);
    }

    bool deliver (const juce::MidiMessage& message)
    {
        if (! started)
            return false;

        // The source is null as there is no real input behind it, so a callback under test must
        // not dereference it. It runs on the thread that called deliver().
        callback->handleIncomingMidiMessage (nullptr, message);
        return true;
    }

private:
    FakeMidiDeviceLayer& layer;
    juce::String identifier;
    juce::MidiInputCallback* callback;
    bool started = false;
};

FakeMidiDeviceLayer::FakeMidiDeviceLayer (const juce::StringArray& outputNames, const juce::StringArray& inputNames)
{
    // The identifier comes from the position, so two devices of the same name still differ:
    // "out-0" and "out-1".
    for (int i = 0; i < outputNames.size(); ++i)
        outputs.add (juce::MidiDeviceInfo (outputNames[i], "out-" + juce::String (i)));

    for (int i = 0; i < inputNames.size(); ++i)
        inputs.add (juce::MidiDeviceInfo (inputNames[i], "in-" + juce::String (i)));
}

std::unique_ptr<MidiDeviceLayer::OutputDevice> FakeMidiDeviceLayer::openOutputDevice (const juce::String& identifier)
{
    const auto listed = std::any_of (outputs.begin(), outputs.end(), [&] (auto& d)
                                     { return d.identifier == identifier; });

    if (! listed || failingIdentifiers.contains (identifier))
    {
        log ("fail " + identifier);
        return nullptr;
    }

    log ("open " + identifier);
    return std::make_unique<FakeOutput> (*this, identifier);
}

std::unique_ptr<MidiDeviceLayer::InputDevice> FakeMidiDeviceLayer::openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback)
{
    const auto listed = std::any_of (inputs.begin(), inputs.end(), [&] (auto& d)
                                     { return d.identifier == identifier; });

    // Unlike an output, an input that is still open fails to open a second time.
    if (! listed || failingIdentifiers.contains (identifier) || openInputs.count (identifier) != 0)
    {
        log ("fail " + identifier);
        return nullptr;
    }

    log ("open " + identifier);
    return std::make_unique<FakeInput> (*this, identifier, callback);
}

bool FakeMidiDeviceLayer::deliver (const juce::String& identifier, const juce::MidiMessage& message)
{
    const auto found = openInputs.find (identifier);
    return found != openInputs.end() && found->second->deliver (message);
}

void FakeMidiDeviceLayer::log (const juce::String& event)
{
    // The mutex is not recursive, so this must not be called with the lock held. That is why
    // keepSent() adds its refusal to the log directly.
    const std::lock_guard<std::mutex> guard (record->lock);
    record->eventLog.add (event);
}

bool FakeMidiDeviceLayer::keepSent (const juce::String& identifier, const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    // Held across both the check and the append, so once refuseSends() has returned no further
    // message to that device is kept.
    const std::lock_guard<std::mutex> guard (record->lock);

    if (refusing.contains (identifier))
    {
        record->eventLog.add ("refuse " + identifier);
        return false;
    }

    // The bytes are copied, as the message's data need not outlive the call.
    record->sentLog.push_back ({ identifier, std::vector<juce::uint8> (data, data + message.getRawDataSize()) });
    return true;
}

void FakeMidiDeviceLayer::refuseSends (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> guard (record->lock);
    refusing.addIfNotAlreadyThere (identifier);
}

juce::StringArray FakeMidiDeviceLayer::Record::events() const
{
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // sending.
    const std::lock_guard<std::mutex> guard (lock);
    return eventLog;
}

std::vector<FakeMidiDeviceLayer::Sent> FakeMidiDeviceLayer::Record::sent() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return sentLog;
}
