#include "firmware/PedalSysexFormat.h"
#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/MessageLoop.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

namespace
{
/**
    The path the program takes with --simulate: the toolkit's MIDI plus the pedal, the pedal
    chosen in the selector, the upload engine on its thread and the message loop run until the
    thread has ended. Returns the pedal's verdict.
*/
SimulatedPedal::Verdict uploadToThePedalOnTheToolkitsMidi (FirmwareBaseClass& firmware, int timeoutMs)
{
    auto pedal = std::make_shared<SimulatedPedal>();
    auto transport = std::make_unique<MidiInterfaceClass> (true, false, SimulatedPedalDeviceLayer::onToolkitMidi (pedal));
    auto* selector = dynamic_cast<juce::ComboBox*> (transport->getChildComponent (0));
    EXPECT_NE (selector, nullptr);

    if (selector == nullptr)
        return pedal->getVerdict();

    const auto pedalItem = selector->getNumItems() - 1;
    EXPECT_EQ (selector->getItemText (pedalItem), SimulatedPedalDeviceLayer::deviceName);

    selector->setSelectedId (selector->getItemId (pedalItem), juce::sendNotificationAsync);
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return transport->IsConnected(); }));

    auto protocol = std::make_unique<BasicSysexProtocolClass> (transport.get(), &firmware);
    protocol->Upload();
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return ! protocol->isThreadRunning(); },
                                    timeoutMs));
    protocol.reset();
    return pedal->getVerdict();
}
} // namespace

// The whole built-in image in real time, through the transport the program builds with
// --simulate (the toolkit's MIDI plus the pedal): about 83 s.
TEST (SimulatedPedalSlow, AcceptsTheBuiltInImageSentByTheUploadEngine)
{
    ZarnVibratoFirmwareClass firmware;
    const auto verdict = uploadToThePedalOnTheToolkitsMidi (firmware, 300000);

    ASSERT_TRUE (verdict.isAccepted()) << verdict.describe();
    EXPECT_EQ (verdict.messages, 399);
    EXPECT_EQ (verdict.blocks, 397);
    EXPECT_EQ (verdict.payloadBytes, 397u * 512u);
    EXPECT_GE (verdict.milliseconds, 82999.0 - 13.0 - 398.0); // the waits before the closing message, less 1 ms each
    std::cout << verdict.describe() << "\n";
}

// The same path with three data blocks (about 650 ms), in the fast set: it is what a loaded
// machine runs many times over to look for a stall of the long upload.
TEST (SimulatedPedalUpload, AcceptsAShortImageOnTheToolkitsMidiTheWayTheBuiltInImageGoes)
{
    BytesFirmware firmware (PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId));
    const auto verdict = uploadToThePedalOnTheToolkitsMidi (firmware, 10000);

    ASSERT_TRUE (verdict.isAccepted()) << verdict.describe();
    EXPECT_EQ (verdict.blocks, 3);
    EXPECT_GE (verdict.milliseconds, 13 + 3 * 209 - 1);
}
