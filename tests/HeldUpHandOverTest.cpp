#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/MessageLoop.h"
#include "support/RecordingTransport.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

// On a busy computer the upload thread can be pre-empted anywhere, also between the moment
// it notes for a message and the moment the device takes that message. Where the hand-over
// returns at once, the wait counts from its end: such a hold-up can then only lengthen the
// gap before the next message, never shorten it.

namespace
{
using Ms = std::chrono::duration<double, std::milli>;
} // namespace

TEST (HeldUpHandOver, NoMessageLeavesEarlyWhenTheThreadIsHeldUpBeforeTheDeviceTakesIt)
{
    constexpr size_t length = 30;
    constexpr size_t messages = 8;
    constexpr auto holdUp = std::chrono::milliseconds (15);
    const auto waitMs = (double) BasicSysexProtocolClass::pacingMs ((juce::uint32) length); // 20 ms
    ASSERT_LT ((double) holdUp.count(), waitMs);

    RecordingTransport transport;
    transport.setHoldUpBeforeTaking (holdUp); // the first, third, ... message
    ASSERT_FALSE (transport.txWaitsUntilTaken());
    BytesFirmware firmware (SysexImages::image ({ length, length, length, length, length, length, length, length }));
    BasicSysexProtocolClass protocol (&transport, &firmware); // destroyed first: its thread uses the others

    protocol.Upload();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! protocol.isThreadRunning(); }, 10000));
    pumpMessages (20);

    const auto txs = transport.transmissions();
    ASSERT_EQ (txs.size(), messages);

    // Counted from the moment noted before the hand-over, every gap after a held-up message
    // would be the hold-up (15 ms) short of its wait.
    for (size_t i = 1; i < txs.size(); ++i)
        EXPECT_GE (Ms (txs[i].time - txs[i - 1].time).count(), waitMs) << "gap before message " << i;

    EXPECT_DOUBLE_EQ (protocol.getProgress(), ProtocolBaseClass::Done);
}

namespace
{
/** One output, "slow-0", whose sends return only once the device has taken the message. */
class WaitingOutputLayer final : public MidiDeviceLayer
{
public:
    struct Output final : public OutputDevice
    {
        bool sendMessageNow (const juce::MidiMessage&) override { return true; }
        bool sendWaitsUntilTaken() const override { return true; }
    };

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override { return { juce::MidiDeviceInfo ("Slow", "slow-0") }; }
    juce::Array<juce::MidiDeviceInfo> getInputDevices() override { return {}; }

    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override
    {
        return identifier == "slow-0" ? std::make_unique<Output>() : nullptr;
    }

    std::unique_ptr<InputDevice> openInputDevice (const juce::String&, juce::MidiInputCallback*) override { return nullptr; }
};
} // namespace

// The MIDI transport answers for the device that takes its messages: the protocol must count a
// wait from the start of a hand-over only where the device holds the hand-over until it has the message.
TEST (HeldUpHandOver, TheMidiTransportWaitsUntilTakenExactlyWhereItsOpenDeviceDoes)
{
    {
        MidiInterfaceClass transport (true, false, std::make_unique<FakeMidiDeviceLayer> (juce::StringArray { "Pedal" }, juce::StringArray {}));
        EXPECT_FALSE (transport.txWaitsUntilTaken()) << "nothing open";

        transport.openOutputDevice (1);
        ASSERT_TRUE (transport.IsConnected());
        EXPECT_FALSE (transport.txWaitsUntilTaken()) << "a device that returns at once";
    }
    {
        MidiInterfaceClass transport (true, false, std::make_unique<WaitingOutputLayer>());
        transport.openOutputDevice (1);
        ASSERT_TRUE (transport.IsConnected());
        EXPECT_TRUE (transport.txWaitsUntilTaken()) << "a device that holds the hand-over";
    }
}
