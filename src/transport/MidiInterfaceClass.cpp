#include "MidiInterfaceClass.h"

#include "MidiDeviceLayerChoice.h"
#include "TitledComboBox.h"

#include <algorithm>

MidiInterfaceClass::MidiInterfaceClass (bool output, bool input)
    : MidiInterfaceClass (output, input, MidiDeviceLayerChoice::devices (nullptr))
{
}

MidiInterfaceClass::MidiInterfaceClass (bool output, bool input, std::unique_ptr<MidiDeviceLayer> devicesToUse)
    : devices (std::move (devicesToUse))
    , hasInputSelector (input)
    , hasOutputSelector (output)
{
    jassert (devices != nullptr);

    if (hasOutputSelector)
    {
        outputPorts.take (devices->getOutputDevices());
        createSelector (outputSelectorName, "Select an output device:", outputPorts.getNames(), outputSelector, outputLabel);
        startTimer (idlePollMs);
    }

    if (hasInputSelector)
    {
        for (const auto& device : devices->getInputDevices())
        {
            inputDeviceNames.add (device.name);
            inputDeviceIdentifiers.add (device.identifier);
        }

        numInputDevices = inputDeviceNames.size();
        createSelector (inputSelectorName, "Select an input device:", inputDeviceNames, inputSelector, inputLabel);
    }
}

void MidiInterfaceClass::createSelector (const juce::String& name,
                                         const juce::String& caption,
                                         const juce::StringArray& deviceNames,
                                         std::unique_ptr<juce::ComboBox>& selector,
                                         std::unique_ptr<juce::Label>& label)
{
    // Its owner may title it for a screen reader, which the toolkit's box would not say.
    selector = std::make_unique<TitledComboBox> (name);
    addAndMakeVisible (*selector);

    // Attached after the selector is a child, so that the caption becomes a child of the transport too.
    label = std::make_unique<juce::Label> (juce::String(), caption);
    label->attachToComponent (selector.get(), false);

    fillSelector (*selector, deviceNames);

    // The notification arrives later on the message thread, after the listener is in place.
    selector->setSelectedId (deviceNames.size() + 1, juce::sendNotificationAsync);
    selector->addListener (this);
}

void MidiInterfaceClass::fillSelector (juce::ComboBox& selector, const juce::StringArray& deviceNames)
{
    selector.addItem ("(Disconnected)", deviceNames.size() + 1);

    // Only between items: the toolkit would keep a trailing one in the list, merely undrawn.
    if (! deviceNames.isEmpty())
        selector.addSeparator();

    const auto names = MidiPortList::shownNames (deviceNames);

    for (int i = 0; i < names.size(); ++i)
        selector.addItem (names[i], i + 1);
}

MidiInterfaceClass::~MidiInterfaceClass()
{
    stopTimer();
    outputRetry.stop();
    cancelPendingUpdate();

    inputLabel.reset();
    inputSelector.reset();
    outputLabel.reset();
    outputSelector.reset();

    inputDevice.reset(); // stops delivery before it closes
    outputDevice.reset();
}

void MidiInterfaceClass::comboBoxChanged (juce::ComboBox* box)
{
    if (box == outputSelector.get() && box != nullptr && ! outputMayChange())
    {
        showOpenOutput();
    }
    else if (box == outputSelector.get() && box != nullptr)
    {
        const auto id = box->getSelectedId();

        if (id <= outputPorts.size())
        {
            openOutputDevice (id);
            sendChangeMessage();
        }
        else if (id == outputPorts.size() + 1)
        {
            setOutputDisconnected();
            sendChangeMessage();
        }
    }

    if (box == inputSelector.get() && box != nullptr)
    {
        const auto id = box->getSelectedId();

        if (id <= numInputDevices)
        {
            openInputDevice (id);
            sendChangeMessage();
        }
        else if (id == numInputDevices + 1)
        {
            setInputDisconnected();
            sendChangeMessage();
        }
    }
}

void MidiInterfaceClass::openOutputDevice (int itemId)
{
    setOutputDisconnected();

    // Id 0 means nothing is selected; it opens nothing.
    if (itemId >= 1 && itemId <= outputPorts.size())
    {
        const auto identifier = outputPorts.identifierAt (itemId - 1);

        // Listed but not open yet: "could not open" is the answer only after the retry.
        if (! tryOpenOutput (identifier))
            outputRetry.start (identifier);
    }
}

bool MidiInterfaceClass::tryOpenOutput (const juce::String& identifier)
{
    outputDevice = devices->openOutputDevice (identifier);

    if (outputDevice != nullptr)
        openOutputIdentifier = identifier;

    return outputDevice != nullptr;
}

void MidiInterfaceClass::openInputDevice (int itemId)
{
    inputDevice.reset();

    if (itemId >= 1 && itemId <= numInputDevices)
    {
        inputDevice = devices->openInputDevice (inputDeviceIdentifiers[itemId - 1], this);

        if (inputDevice != nullptr)
            inputDevice->start();
    }
}

void MidiInterfaceClass::setOutputDisconnected()
{
    outputRetry.stop();
    outputDevice.reset();
    openOutputIdentifier.clear();
    outputGone = false;
    outputPorts.forgetMissedReads();
}

void MidiInterfaceClass::setInputDisconnected()
{
    if (inputDevice != nullptr)
    {
        inputDevice->stop();
        inputDevice.reset();
    }
}

void MidiInterfaceClass::setOutputDevice (int itemId)
{
    if (outputSelector == nullptr || ! outputMayChange())
        return;

    outputSelector->setSelectedId (itemId, juce::sendNotificationAsync);
    sendChangeMessage();
    openOutputDevice (itemId);
}

bool MidiInterfaceClass::outputMayChange() const
{
    // Disabled means an upload runs: its thread may be inside Tx with the open device at
    // any moment, so the device must stay. A choice made before the upload started can
    // still arrive now, as the selector's notification comes later on the message loop.
    return isEnabled();
}

void MidiInterfaceClass::showOpenOutput()
{
    // The selector shows where the stream goes; the late choice is not kept for later, so
    // that nothing changes by itself once the upload is over.
    const auto open = getOpenOutputPort();
    outputSelector->setSelectedId (open.has_value() ? open->itemId : outputPorts.size() + 1, juce::dontSendNotification);
}

void MidiInterfaceClass::setInputDevice (int itemId)
{
    if (inputSelector == nullptr)
        return;

    inputSelector->setSelectedId (itemId, juce::sendNotificationAsync);
    sendChangeMessage();
    openInputDevice (itemId);
}

bool MidiInterfaceClass::IsConnected()
{
    if (! hasOutputSelector && ! hasInputSelector)
        return false;

    return (! hasOutputSelector || outputDevice != nullptr)
           && (! hasInputSelector || inputDevice != nullptr);
}

int MidiInterfaceClass::getHeight()
{
    return hasOutputSelector && hasInputSelector ? 100 : 50;
}

void MidiInterfaceClass::resized()
{
    // The captions follow their selectors by themselves.
    auto top = selectorTop;

    for (auto* selector : { outputSelector.get(), inputSelector.get() })
    {
        if (selector != nullptr)
        {
            selector->setBounds (0, top, juce::Component::getWidth(), selectorHeight);
            top += selectorSpacing;
        }
    }
}

juce::int32 MidiInterfaceClass::Tx (void* bytes, unsigned long numBytes)
{
    // A device that left the system's list takes nothing more, whatever its handle still says;
    // once dropped for it, the slot stays empty until the user chooses again.
    if (outputGone.load())
        return txDeviceLost;

    if (outputDevice == nullptr || numBytes == 0)
        return txHandedOver;

    // One call, one message, taken as it is: the caller hands over whole SysEx messages and paces them.
    // The message carries the moment of the hand-over, from which the caller counts its pacing;
    // the toolkit's devices send at once and ignore it, the simulated pedal judges the pacing by it.
    const juce::MidiMessage message (bytes, (int) numBytes, juce::Time::getMillisecondCounterHiRes());

    if (outputDevice->sendMessageNow (message))
        return txHandedOver;

    // Refused: the device is as good as gone; the selector drops it once the upload is over.
    outputGone = true;
    return outputDevice->hasStoppedTakingData() ? txDeviceStalled : txDeviceLost;
}

bool MidiInterfaceClass::txWaitsUntilTaken()
{
    // Read where Tx reads the slot: the device is not replaced while an upload runs.
    return outputDevice != nullptr && outputDevice->sendWaitsUntilTaken();
}

std::vector<MidiInterfaceClass::Port> MidiInterfaceClass::getOutputPorts() const
{
    return outputPorts.getPorts();
}

std::vector<MidiInterfaceClass::Port> MidiInterfaceClass::getOutputPortsWithSockets() const
{
    // Asked of the system here only, never on a poll's read of the list: on Linux each port's
    // socket takes a sequencer client of its own, which every program watching the
    // sequencer hears come and go.
    auto ports = outputPorts.getPorts();

    for (auto& port : ports)
        port.socket = devices->getOutputSocket (port.identifier);

    return ports;
}

std::optional<MidiInterfaceClass::Port> MidiInterfaceClass::getOpenOutputPort() const
{
    if (outputDevice != nullptr)
        for (const auto& port : getOutputPorts())
            if (port.identifier == openOutputIdentifier)
                return port;

    return std::nullopt;
}

MidiDeviceLayer::OutputDevice::Claim MidiInterfaceClass::claimOutputForUpload()
{
    return outputDevice != nullptr ? outputDevice->claimForUpload() : MidiDeviceLayer::OutputDevice::Claim {};
}

void MidiInterfaceClass::releaseOutputAfterUpload()
{
    if (outputDevice != nullptr)
        outputDevice->releaseAfterUpload();
}

juce::String MidiInterfaceClass::describeSharing (const juce::String& portName, const MidiDeviceLayer::OutputDevice::Claim& claim)
{
    // A program that holds the raw device itself has no connection through which the system could name it.
    const auto names = claim.otherPrograms.isEmpty() ? juce::String ("a program the system does not name") : claim.otherPrograms.joinIntoString (", ");
    return "Other programs are connected to \"" + portName + "\": " + names + ". MIDI they send during the update can corrupt it.";
}

void MidiInterfaceClass::enablementChanged()
{
    // Given back after an upload: a device lost meanwhile drops the selector at once.
    startTimer (isEnabled() ? idlePollMs : uploadPollMs);

    if (isEnabled())
    {
        // The port was the upload's alone; other programs may have it again.
        releaseOutputAfterUpload();
        triggerAsyncUpdate();
    }
}

void MidiInterfaceClass::timerCallback()
{
    refreshOutputDevices();
}

void MidiInterfaceClass::handleAsyncUpdate()
{
    refreshOutputDevices();
}

void MidiInterfaceClass::refreshOutputDevices()
{
    if (outputSelector == nullptr)
        return;

    const auto listed = devices->getOutputDevices();
    const auto watch = outputPorts.watch (listed, outputDevice != nullptr, openOutputIdentifier);

    // A first read without the open device is set aside: the next one, soon, decides.
    if (watch == MidiPortList::Watch::missingOnce)
    {
        startTimer (confirmPollMs);
        return;
    }

    startTimer (isEnabled() ? idlePollMs : uploadPollMs);

    if (watch == MidiPortList::Watch::gone)
        outputGone = true;

    // During an upload the device stays as it is until the upload has stopped with it, and an
    // open list must not change under the user's pointer.
    if (! isEnabled() || outputSelector->isPopupActive())
        return;

    takeOutputList (listed);
}

void MidiInterfaceClass::takeOutputList (const juce::Array<juce::MidiDeviceInfo>& listed)
{
    const auto openDeviceLost = outputDevice != nullptr && outputGone;

    if (outputPorts.isSameAs (listed) && ! openDeviceLost)
        return;

    // The choice is the device behind the selected item, whether or not it opened.
    const auto selectedId = outputSelector->getSelectedId();
    const auto chosen = selectedId >= 1 && selectedId <= outputPorts.size() ? outputPorts.identifierAt (selectedId - 1) : juce::String();

    outputPorts.take (listed);
    const auto chosenIndex = chosen.isEmpty() || openDeviceLost ? -1 : outputPorts.indexOf (chosen);

    outputSelector->clear (juce::dontSendNotification);
    fillSelector (*outputSelector, outputPorts.getNames());
    outputSelector->setSelectedId (chosenIndex >= 0 ? chosenIndex + 1 : outputPorts.size() + 1, juce::dontSendNotification);

    if (chosen.isNotEmpty() && chosenIndex < 0)
    {
        // Closed, but still known as lost: a message handed over after this is refused, not dropped silently.
        setOutputDisconnected();
        outputGone = true;
        sendChangeMessage();
    }
}

juce::uint32 MidiInterfaceClass::Rx (void* destination, unsigned long capacity)
{
    if (inputDevice == nullptr)
        return 0;

    auto* out = static_cast<juce::uint8*> (destination);
    auto readPos = rxReadPos.load (std::memory_order_relaxed);
    juce::uint32 copied = 0;

    while (copied < capacity)
    {
        if (readPos >= (juce::uint32) rxBufferSize)
            readPos = 0;

        if (readPos == rxWritePos.load (std::memory_order_acquire))
            break;

        out[copied++] = rxBuffer[readPos];
        rxReadPos.store (++readPos, std::memory_order_release);
    }

    return copied;
}

void MidiInterfaceClass::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();
    auto writePos = rxWritePos.load (std::memory_order_relaxed);

    for (int i = 0; i < size; ++i)
    {
        const auto next = (writePos + 1) % (juce::uint32) rxBufferSize;

        // Full: the writer must not overtake unread bytes, and must never wait for the reader.
        if (next == rxReadPos.load (std::memory_order_acquire) % (juce::uint32) rxBufferSize)
            return;

        rxBuffer[writePos] = data[i];
        writePos = next;
        rxWritePos.store (writePos, std::memory_order_release);
    }
}
