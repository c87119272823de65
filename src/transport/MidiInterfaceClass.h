#pragma once

#include "InterfaceBaseClass.h"
#include "MidiDeviceLayer.h"

#include <array>
#include <atomic>
#include <memory>

/**
    The MIDI transport: up to two selectors, one for the output device and one for the
    input device, each listing "(Disconnected)" first and then the devices found when
    the transport was built. The chosen output device takes each Tx as one message;
    messages from the chosen input device gather in a 256-byte ring for Rx.

    Item ids: "(Disconnected)" is n + 1 for n listed devices, the device at list
    position i is i + 1. Each choice closes the direction's device, opens the chosen one
    and broadcasts (the broadcast names the transport); the initial "(Disconnected)"
    arrives like a choice once the message loop runs. IsConnected() tells whether the
    chosen device really opened.

    Threads: the message thread builds, destroys and chooses devices; Tx and Rx run on
    the protocol thread; handleIncomingMidiMessage on the MIDI input thread. No lock:
    the devices are replaced only while the transport is disabled, which it is for the
    whole of an upload, and the ring has one writer and one reader.
*/
class MidiInterfaceClass final : public InterfaceBaseClass
    , public juce::ComboBox::Listener
    , public juce::MidiInputCallback
{
public:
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

    /** Sends the bytes unchanged as one MIDI message at once; always returns 0, also when nothing is open. */
    juce::int32 Tx (void* bytes, unsigned long numBytes) override;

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

    static constexpr int rxBufferSize = 256;

private:
    void createSelector (const juce::String& name,
                         const juce::String& caption,
                         const juce::StringArray& deviceNames,
                         std::unique_ptr<juce::ComboBox>& selector,
                         std::unique_ptr<juce::Label>& label);

    static constexpr int selectorTop = 20;
    static constexpr int selectorSpacing = 50;
    static constexpr int selectorHeight = 30;

    // Outlives the devices it opened.
    std::unique_ptr<MidiDeviceLayer> devices;

    int numOutputDevices = 0;
    int numInputDevices = 0;
    bool hasInputSelector = false;
    bool hasOutputSelector = false;

    // Names and identifiers as listed at construction; an item opens the identifier at its position.
    juce::StringArray outputDeviceNames, outputDeviceIdentifiers;
    std::unique_ptr<MidiDeviceLayer::OutputDevice> outputDevice;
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
