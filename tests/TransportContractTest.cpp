/*
 * Checks how a transport's change messages reach a listener through the message loop, and that
 * RecordingTransport logs enabling, disabling and sending in call order.
 */
#include "support/MessageLoop.h"
#include "support/RecordingTransport.h"

#include <gtest/gtest.h>

namespace
{
struct CountingListener final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster* source) override { sources.push_back (source); }
    std::vector<juce::ChangeBroadcaster*> sources;
};
} // namespace

TEST (TransportContract, BroadcastsMadeBeforeDeliveryReachAListenerOnceNamingTheTransport)
{
    RecordingTransport transport;
    CountingListener listener;
    transport.addChangeListener (&listener);

    transport.connected = false;
    transport.sendChangeMessage();
    transport.connected = true;
    transport.sendChangeMessage();
    // Callbacks run only from the message loop, where JUCE folds both pending messages into one,
    // so sources gets one entry, not two.
    pumpMessages();

    ASSERT_EQ (listener.sources.size(), 1u);
    InterfaceBaseClass* asContract = &transport;
    EXPECT_EQ (listener.sources[0], static_cast<juce::ChangeBroadcaster*> (asContract));
    EXPECT_TRUE (asContract->IsConnected()); // the listener reads the later state
    // Declared later, the listener is destroyed first, so it must be unregistered while both
    // exist.
    transport.removeChangeListener (&listener);
}

TEST (TransportContract, TheRecordingDoubleKeepsBytesPointersAndEnablementInOrder)
{
    RecordingTransport transport;
    juce::uint8 message[] = { 0xF0, 0x01, 0xF7 };

    transport.setEnabled (false);
    // Sent while disabled, the message returns 0 yet is still logged, as the middle of three
    // events.
    EXPECT_EQ (transport.Tx (message, sizeof (message)), 0);
    transport.setEnabled (true);

    const auto events = transport.events();
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[0].kind, RecordingTransport::Event::Kind::disabled);
    // Compares addresses, so a logged copy of the array would fail; the next line compares
    // contents.
    EXPECT_EQ (events[1].pointer, message);
    EXPECT_EQ (events[1].bytes, std::vector<juce::uint8> (message, message + 3));
    EXPECT_FALSE (events[1].enabledAtTx);
    EXPECT_EQ (events[2].kind, RecordingTransport::Event::Kind::enabled);
}
