#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/MessageLoop.h"
#include "support/RecordingTransport.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

// The upload tests run the protocol over the recording double; what they find holds for the
// program only where the double answers the protocol as the MIDI transport does. The same
// uploads through both must end alike: the same messages taken, the same status, the same
// progress, and the transport given back.

namespace
{
struct Outcome
{
    std::vector<std::vector<juce::uint8>> taken;
    juce::String status;
    double progress = -1.0;
    bool enabled = false;
};

const auto image = SysexImages::image ({ 9, 30, 30, 9 });

/** Uploads the image through the transport to its end; takenSoFar tells what the device has taken. */
Outcome upload (InterfaceBaseClass& transport, const std::function<std::vector<std::vector<juce::uint8>>()>& takenSoFar)
{
    BytesFirmware firmware (image);
    BasicSysexProtocolClass protocol (&transport, &firmware);

    protocol.Upload();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! protocol.isThreadRunning(); }, 5000));
    pumpMessages (20);

    return { takenSoFar(), protocol.getProgressText(), protocol.getProgress(), transport.isEnabled() };
}

Outcome throughTheDouble (bool deviceRefuses)
{
    RecordingTransport transport;

    if (deviceRefuses)
        transport.refuseAfter (0);

    return upload (transport, [&]
                   {
                       std::vector<std::vector<juce::uint8>> taken;

                       for (auto& tx : transport.transmissions())
                           taken.push_back (tx.bytes);

                       return taken;
                   });
}

Outcome throughTheMidiTransport (bool deviceRefuses)
{
    auto layer = std::make_unique<FakeMidiDeviceLayer> (juce::StringArray { "Pedal" }, juce::StringArray {});
    auto* devices = layer.get();
    MidiInterfaceClass transport (true, false, std::move (layer));
    pumpMessages(); // the selector's first choice, "(Disconnected)", comes through the message loop
    transport.openOutputDevice (1);
    EXPECT_TRUE (transport.IsConnected());

    if (deviceRefuses)
        devices->refuseSends ("out-0");

    return upload (transport, [devices]
                   {
                       std::vector<std::vector<juce::uint8>> taken;

                       for (auto& sent : devices->sent())
                           taken.push_back (sent.bytes);

                       return taken;
                   });
}
} // namespace

TEST (TransportContract, TheRecordingDoubleEndsAnUploadAsTheMidiTransportDoes)
{
    for (const bool deviceRefuses : { false, true })
    {
        SCOPED_TRACE (deviceRefuses ? "the device refuses every message" : "the device takes every message");
        const auto expected = throughTheMidiTransport (deviceRefuses);
        const auto actual = throughTheDouble (deviceRefuses);

        EXPECT_EQ (actual.taken, expected.taken);
        EXPECT_EQ (actual.status, expected.status);
        EXPECT_DOUBLE_EQ (actual.progress, expected.progress);
        EXPECT_EQ (actual.enabled, expected.enabled);

        // And the outcome is the one the upload tests look for.
        EXPECT_EQ (expected.taken.size(), deviceRefuses ? 0u : 4u);
        EXPECT_EQ (expected.status, deviceRefuses ? BasicSysexProtocolClass::disconnectedText (0, 4) : juce::String (BasicSysexProtocolClass::completedText));
        EXPECT_TRUE (expected.enabled);
    }
}

TEST (TransportContract, TheRecordingDoubleKeepsBytesPointersAndEnablementInOrder)
{
    RecordingTransport transport;
    juce::uint8 message[] = { 0xF0, 0x01, 0xF7 };

    transport.setEnabled (false);
    EXPECT_EQ (transport.Tx (message, sizeof (message)), InterfaceBaseClass::txHandedOver);
    transport.setEnabled (true);

    const auto events = transport.events();
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[0].kind, RecordingTransport::Event::Kind::disabled);
    EXPECT_EQ (events[1].pointer, message);
    EXPECT_EQ (events[1].bytes, std::vector<juce::uint8> (message, message + 3));
    EXPECT_FALSE (events[1].enabledAtTx);
    EXPECT_EQ (events[2].kind, RecordingTransport::Event::Kind::enabled);
}
