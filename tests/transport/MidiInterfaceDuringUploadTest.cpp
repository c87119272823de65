#include "support/MessageLoop.h"
#include "support/ScriptedDeviceLayer.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** What the outputs behind one transport lived through, shared with the test. */
struct OutputLog
{
    std::atomic<int> opens { 0 };
    std::atomic<int> closes { 0 };
    std::atomic<int> sends { 0 };
    std::atomic<int> closedWhileSending { 0 };

    // Armed, the next send stops inside the system call, as a slow system's does, until released.
    std::atomic<bool> holdNextSend { false };
    juce::WaitableEvent sendEntered, sendReleased;
};

class HeldOutput final : public MidiDeviceLayer::OutputDevice
{
public:
    explicit HeldOutput (std::shared_ptr<OutputLog> l) : log (std::move (l)) { ++log->opens; }

    ~HeldOutput() override
    {
        if (sending.load())
            ++log->closedWhileSending;

        ++log->closes;
    }

    bool sendMessageNow (const juce::MidiMessage&) override
    {
        sending = true;

        if (log->holdNextSend.exchange (false))
        {
            log->sendEntered.signal();
            log->sendReleased.wait (10000);
        }

        ++log->sends;
        sending = false;
        return true;
    }

private:
    std::shared_ptr<OutputLog> log;
    std::atomic<bool> sending { false };
};

juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;

    return nullptr;
}

juce::String openIdentifier (const MidiInterfaceClass& transport)
{
    const auto port = transport.getOpenOutputPort();
    return port.has_value() ? port->identifier : juce::String ("(none)");
}

std::vector<juce::uint8> sysexMessage()
{
    return { 0xF0, 0x01, 0x02, 0x03, 0xF7 };
}
} // namespace

// The upload thread is inside Tx, within the open device's send, when the message thread
// delivers a port choice (the user chose just before pressing update; the selector's
// notification comes later). Replacing the device then would delete it under the send.
TEST (MidiInterfaceDuringUpload, AChoiceThatArrivesWhileTxSendsLeavesTheDeviceInUseOpen)
{
    struct Case
    {
        const char* name;
        std::function<void (MidiInterfaceClass&, juce::ComboBox&)> choose;
    };

    const Case cases[] = {
        { "the selector's notification for another port", [] (MidiInterfaceClass&, juce::ComboBox& selector)
          { selector.setSelectedId (2, juce::sendNotificationAsync); } },
        { "the selector's notification for (Disconnected)", [] (MidiInterfaceClass&, juce::ComboBox& selector)
          { selector.setSelectedId (3, juce::sendNotificationAsync); } },
        { "setOutputDevice", [] (MidiInterfaceClass& transport, juce::ComboBox&)
          { transport.setOutputDevice (2); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto log = std::make_shared<OutputLog>();
        const juce::Array<juce::MidiDeviceInfo> ports { juce::MidiDeviceInfo ("Pedal", "pedal"), juce::MidiDeviceInfo ("Keyboard", "keys") };
        MidiInterfaceClass transport (true, false, std::make_unique<ScriptedDeviceLayer> (ports, [log] (const juce::String&) -> std::unique_ptr<MidiDeviceLayer::OutputDevice>
                                                                                          { return std::make_unique<HeldOutput> (log); }));
        auto* selector = dynamic_cast<juce::ComboBox*> (childNamed (transport, MidiInterfaceClass::outputSelectorName));
        ASSERT_NE (selector, nullptr);
        pumpMessages();
        selector->setSelectedId (1, juce::sendNotificationAsync);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return transport.IsConnected(); }));
        ASSERT_EQ (log->opens.load(), 1);

        // As the upload does: the transport disabled under the lock, then Tx on the upload's own thread.
        transport.setEnabled (false);
        log->holdNextSend = true;
        std::atomic<juce::int32> result { -1 };
        std::thread upload ([&]
                            {
                                auto message = sysexMessage();
                                result = transport.Tx (message.data(), message.size());
                            });
        ASSERT_TRUE (log->sendEntered.wait (10000));

        c.choose (transport, *selector);
        pumpMessages();

        log->sendReleased.signal();
        upload.join();

        EXPECT_EQ (log->closedWhileSending.load(), 0);
        EXPECT_EQ (result.load(), InterfaceBaseClass::txHandedOver);
        EXPECT_EQ (log->opens.load(), 1);
        EXPECT_EQ (log->closes.load(), 0);
        EXPECT_EQ (selector->getSelectedId(), 1); // it shows where the stream goes
        EXPECT_EQ (openIdentifier (transport), "pedal");

        // The rest of the upload goes to the same device.
        auto message = sysexMessage();
        EXPECT_EQ (transport.Tx (message.data(), message.size()), InterfaceBaseClass::txHandedOver);
        EXPECT_EQ (log->sends.load(), 2);

        // Given back, the transport takes choices again.
        transport.setEnabled (true);
        pumpMessages();
        selector->setSelectedId (2, juce::sendNotificationAsync);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return log->opens.load() == 2; }));
        EXPECT_EQ (log->closes.load(), 1);
        EXPECT_EQ (openIdentifier (transport), "keys");
    }
}
