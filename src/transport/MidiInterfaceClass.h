#pragma once

#include "InterfaceBaseClass.h"
#include "MidiDeviceLayer.h"
#include "MidiOpenRetry.h"
#include "MidiPortList.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

/**
    The MIDI transport: an output and an input selector ("(Disconnected)" first, devices of
    one name told apart by " (2)"), Tx as one message to the chosen output, Rx from a 256-byte
    ring. Its selector's rules: docs/ARCHITECTURE.md, "Notes by class".
    Message thread; Tx, Rx on the protocol thread; handleIncomingMidiMessage on the MIDI input thread.
*/
class MidiInterfaceClass final : public InterfaceBaseClass
    , public juce::ComboBox::Listener
    , public juce::MidiInputCallback
    , private juce::Timer
    , private juce::AsyncUpdater
{
public:
    /** An output port as the selector offers it. */
    using Port = MidiPortList::Port;

    /** Selectors as asked for, on the toolkit's MIDI devices. */
    MidiInterfaceClass (bool output, bool input);

    /** Selectors as asked for, on the given devices (a fake list, or the toolkit's plus a simulated pedal). */
    MidiInterfaceClass (bool output, bool input, std::unique_ptr<MidiDeviceLayer> devicesToUse);

    ~MidiInterfaceClass() override;

    void resized() override;

    /**
        Copies up to capacity received bytes, oldest first; 0 while no input device is
        open, even when unread bytes wait (they stay for the next open device).
    */
    juce::uint32 Rx (void* destination, unsigned long capacity) override;

    /**
        Sends the bytes unchanged as one MIDI message at once. Returns txDeviceLost when the
        open device has left the system's list or refused the message, txDeviceStalled when it
        stopped taking data, else txHandedOver, also when nothing is open (nothing is sent then).
    */
    juce::int32 Tx (void* bytes, unsigned long numBytes) override;

    /** As the open output device does; false while none is open. */
    bool txWaitsUntilTaken() override;

    bool IsConnected() override;

    /** 100 with both selectors, else 50. */
    int getHeight() override;

    /** As if the user had chosen that item, plus an immediate broadcast; nothing without that selector. */
    void setOutputDevice (int itemId) override;
    void setInputDevice (int itemId) override;

    /**
        MIDI input thread. Stores the message's bytes in the ring without waiting or
        allocating. When the ring is full (255 unread bytes) newly arriving bytes are
        dropped and the unread ones kept.
    */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    void comboBoxChanged (juce::ComboBox* box) override;

    /** Close the direction's device, if any; no broadcast. */
    void setOutputDisconnected();
    void setInputDisconnected();

    /** Close the direction's device, then open the one with that item id, if it is a device's. */
    void openOutputDevice (int itemId);
    void openInputDevice (int itemId);

    /** The output selector's devices in list order, without "(Disconnected)". Message thread. */
    std::vector<Port> getOutputPorts() const;

    /** The same, each with the socket its device is plugged into, asked of the system now: for a command's list, not for a poll. Message thread. */
    std::vector<Port> getOutputPortsWithSockets() const;

    /** The port whose device is open, or nothing. Message thread. */
    std::optional<Port> getOpenOutputPort() const;

    /** Reads the output list again now, as the poll does (and, as it, sets aside a first read that lacks the open device). Message thread. */
    void refreshOutputDevices();

    /** How a chosen output that does not open is tried again before the choice stays unconnected. */
    using OpenRetry = MidiOpenRetry::Pace;

    /** Another pace for the retry (tests). Message thread. */
    void setOpenRetry (OpenRetry retry) { outputRetry.setPace (retry); }

    /** True while a chosen output that did not open is being tried again. Message thread. */
    bool isRetryingOutputOpen() const { return outputRetry.isRunning(); }

    /**
        Before an upload: takes the open output for the upload alone where the system allows it,
        and says which other programs share the port where it does not. Message thread.
    */
    MidiDeviceLayer::OutputDevice::Claim claimOutputForUpload();

    /** Gives back what the claim took; also done when the transport is enabled after an upload. Message thread. */
    void releaseOutputAfterUpload();

    /** Who shares the port, as the window and the command line tell it before an upload. */
    static juce::String describeSharing (const juce::String& portName, const MidiDeviceLayer::OutputDevice::Claim& claim);

    /** The selectors' component names, by which a test finds them among the transport's children. */
    static constexpr const char* outputSelectorName = "Output Selector";
    static constexpr const char* inputSelectorName = "Input Selector";

    /** How often the list is read: idle, for the selector; during an upload, for the open device. */
    static constexpr int idlePollMs = 1000;
    static constexpr int uploadPollMs = 500;

    /** The open device counts as gone after this many reads in a row without it; each next read comes this soon. */
    static constexpr int readsMissingForLoss = MidiPortList::readsMissingForLoss;
    static constexpr int confirmPollMs = 250;

    static constexpr int rxBufferSize = 256;

    void enablementChanged() override;

private:
    void createSelector (const juce::String& name,
                         const juce::String& caption,
                         const juce::StringArray& deviceNames,
                         std::unique_ptr<juce::ComboBox>& selector,
                         std::unique_ptr<juce::Label>& label);
    static void fillSelector (juce::ComboBox& selector, const juce::StringArray& deviceNames);

    /** False while an upload runs: the open output device must then stay as it is. */
    bool outputMayChange() const;
    void showOpenOutput();

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void takeOutputList (const juce::Array<juce::MidiDeviceInfo>& listed);

    /** Opens the output with that identifier into the empty slot; false when it does not open. */
    bool tryOpenOutput (const juce::String& identifier);

    static constexpr int selectorTop = 20;
    static constexpr int selectorSpacing = 50;
    static constexpr int selectorHeight = 30;

    // Outlives the devices it opened.
    std::unique_ptr<MidiDeviceLayer> devices;

    int numInputDevices = 0;
    bool hasInputSelector = false;
    bool hasOutputSelector = false;

    // The outputs as last listed; an item opens the identifier at its position.
    MidiPortList outputPorts;
    std::unique_ptr<MidiDeviceLayer::OutputDevice> outputDevice;
    juce::String openOutputIdentifier; // of outputDevice; empty while none is open
    // Set on the message thread when the open device left the list; Tx refuses from then on.
    std::atomic<bool> outputGone { false };
    MidiOpenRetry outputRetry { [this] (const juce::String& identifier) { return tryOpenOutput (identifier); },
                                [this] { sendChangeMessage(); } };
    juce::StringArray inputDeviceNames, inputDeviceIdentifiers;
    std::unique_ptr<MidiDeviceLayer::InputDevice> inputDevice;

    std::unique_ptr<juce::ComboBox> outputSelector;
    std::unique_ptr<juce::Label> outputLabel;
    std::unique_ptr<juce::ComboBox> inputSelector;
    std::unique_ptr<juce::Label> inputLabel;

    // Written by the MIDI input callback only; rxWritePos is advanced after the byte is stored.
    std::array<juce::uint8, rxBufferSize> rxBuffer {};
    std::atomic<juce::uint32> rxWritePos { 0 };
    // Written by Rx only; 256 is taken as 0 before the next read.
    std::atomic<juce::uint32> rxReadPos { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInterfaceClass)
};
