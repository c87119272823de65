#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    The physical socket of an ALSA sequencer port: the USB device name of the sound card
    behind its client ("1-1.2": bus 1, the hub port chain 1.2), which stays with the place a
    pedal is plugged into, where the port's name is the same for every pedal of a model.
    Read from sysfs under a root folder and from the sequencer through a call that tests
    replace. Any thread.
*/
class AlsaPortSocket final
{
public:
    /** The card of a sequencer client, or -1 where it has none (a program's client, Midi Through). */
    using CardOfClient = std::function<int (int client)>;

    AlsaPortSocket (juce::File sysfsRootToRead, CardOfClient cardOfClientToUse);

    /** /sys and the sequencer's own answer; no card anywhere where there is no ALSA. */
    static AlsaPortSocket system();

    /** The socket of the port a "client-port" identifier names; empty where it is no USB card's port. */
    juce::String ofPort (const juce::String& identifier) const;

    /** The socket of sound card number card; empty where the card is not a USB device or is not there. */
    juce::String ofCard (int card) const;

    /**
        The USB device's name within a sysfs device path (".../usb1/1-1/1-1.2/1-1.2:1.0" gives
        "1-1.2"); empty for a path outside USB.
    */
    static juce::String usbDeviceIn (const juce::String& devicePath);

private:
    juce::File sysfsRoot;
    CardOfClient cardOfClient;
};
