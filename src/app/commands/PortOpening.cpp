/*
 * Chooses an output device on construction and then answers polls from two facts: a change heard,
 * and the transport no longer retrying.
 */
#include "PortOpening.h"

#include "transport/MidiInterfaceClass.h"

namespace
{
constexpr int settleMarginMs = 5000; // beyond the open retry's own time
}

PortOpening::PortOpening (MidiInterfaceClass& t, int itemId)
    : transport (t)
{
    // Listening comes first, so that a change told during setOutputDevice is not missed.
    transport.addChangeListener (this);
    transport.setOutputDevice (itemId);
}

PortOpening::~PortOpening()
{
    transport.removeChangeListener (this);
}

bool PortOpening::isSettled() const
{
    return heard && ! transport.isRetryingOutputOpen();
}

bool PortOpening::isOpen() const
{
    return isSettled() && transport.IsConnected();
}

int PortOpening::timeoutMs()
{
    return MidiInterfaceClass::OpenRetry().forMs + settleMarginMs;
}
