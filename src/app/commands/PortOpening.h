#pragma once

#include <juce_events/juce_events.h>

class MidiInterfaceClass;

/**
    A command's choice of an output port, made as a user's choice in the window: the transport
    opens the device at once and tells its listeners later, after the selector's own
    notification, which opens the device once more; a port that does not open at once is
    tried again for a while. Only once that has settled is the port safe to stream to.
    Message thread; the transport outlives this.
*/
class PortOpening final : private juce::ChangeListener
{
public:
    /** Chooses the port with that item id on the transport now. */
    PortOpening (MidiInterfaceClass& transport, int itemId);
    ~PortOpening() override;

    /** Whether the choice has settled: told to the listeners, and no longer tried again. */
    bool isSettled() const;

    /** Whether the settled choice left the port open. */
    bool isOpen() const;

    /** How long a command waits for the choice to settle. */
    static int timeoutMs();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { heard = true; }

    MidiInterfaceClass& transport;
    bool heard = false;

    JUCE_DECLARE_NON_COPYABLE (PortOpening)
};
