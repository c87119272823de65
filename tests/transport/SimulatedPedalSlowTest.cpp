#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/MessageLoop.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

// The whole built-in image in real time, through the transport the program builds with
// --simulate (the toolkit's MIDI plus the pedal): about 83 s.
TEST (SimulatedPedalSlow, AcceptsTheBuiltInImageSentByTheUploadEngine)
{
    auto pedal = std::make_shared<SimulatedPedal>();
    auto transport = std::make_unique<MidiInterfaceClass> (true, false, SimulatedPedalDeviceLayer::onToolkitMidi (pedal));
    auto* selector = dynamic_cast<juce::ComboBox*> (transport->getChildComponent (0));
    ASSERT_NE (selector, nullptr);
    const auto pedalItem = selector->getNumItems() - 1;
    ASSERT_EQ (selector->getItemText (pedalItem), SimulatedPedalDeviceLayer::deviceName);

    selector->setSelectedId (selector->getItemId (pedalItem), juce::sendNotificationAsync);
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return transport->IsConnected(); }));

    ZarnVibratoFirmwareClass firmware;
    auto protocol = std::make_unique<BasicSysexProtocolClass> (transport.get(), &firmware);
    protocol->Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return ! protocol->isThreadRunning(); },
                                    300000));
    protocol.reset();

    const auto verdict = pedal->getVerdict();
    ASSERT_TRUE (verdict.isAccepted()) << verdict.describe();
    EXPECT_EQ (verdict.messages, 399);
    EXPECT_EQ (verdict.blocks, 397);
    EXPECT_EQ (verdict.payloadBytes, 397u * 512u);
    EXPECT_GE (verdict.milliseconds, 82999.0 - 13.0 - 398.0); // the waits before the closing message, less 1 ms each
    std::cout << verdict.describe() << "\n";
}
