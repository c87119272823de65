#include "app/UploadFlow.h"
#include "firmware/PedalSysexFormat.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/MessageLoop.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/SimulatedPedal.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

#include <memory>

// What happens around a pass, as every front end gets it: the port's lock, the question
// about other programs, the start, the lock kept until the thread has ended. Several flows
// live in one process, one per port.

namespace
{
/** Writes down what the flow tells it and keeps the question's answer for the test to give. */
class RecordingFace final : public UploadFlow::Face
{
public:
    void portBusy (const juce::String& why) override { told.add ("busy: " + why); }

    void askToShare (const juce::String& sharing, std::function<bool (bool)> answerToGive) override
    {
        told.add ("shared: " + sharing);
        answer = std::move (answerToGive);
    }

    void passStarting() override { told.add ("starting"); }
    void passStarted() override { told.add ("started"); }

    juce::StringArray told;
    std::function<bool (bool)> answer;
};

/** A transport on its own device list, with one output chosen, and a protocol and a flow on it. */
struct Upload
{
    Upload (std::unique_ptr<MidiDeviceLayer> devices, int itemId)
        : transport (true, false, std::move (devices))
    {
        // As a user's choice, settled once the selector's own notification has come through.
        transport.setOutputDevice (itemId);
        pumpMessagesUntil ([this] { return transport.IsConnected(); }, 2000);
        pumpMessages (20);
    }

    bool hasEnded() const { return flow.getOutcome().hasEnded() && ! protocol.isThreadRunning(); }

    MidiInterfaceClass transport;
    BytesFirmware firmware { PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (1), PedalSysexFormat::placeholderManufacturerId) };
    BasicSysexProtocolClass protocol { &transport, &firmware };
    RecordingFace face;
    UploadFlow flow { transport, protocol, face };
};

/** Two ports; what was sent to them is kept in the record. */
std::unique_ptr<FakeMidiDeviceLayer> twoPorts (std::shared_ptr<const FakeMidiDeviceLayer::Record>& record)
{
    auto devices = std::make_unique<FakeMidiDeviceLayer> (juce::StringArray { "Pedal A", "Pedal B" }, juce::StringArray {});
    record = devices->getRecord();
    return devices;
}
} // namespace

TEST (UploadFlow, FlowsOnTwoPortsRunAtOnceAndOneOnATakenPortSendsNothingUntilTheThreadHasEnded)
{
    std::shared_ptr<const FakeMidiDeviceLayer::Record> sentByA, sentByB, sentAgain;
    Upload a (twoPorts (sentByA), 1), b (twoPorts (sentByB), 2), again (twoPorts (sentAgain), 1);
    ASSERT_TRUE (a.transport.IsConnected() && b.transport.IsConnected() && again.transport.IsConnected());

    EXPECT_TRUE (a.flow.start());
    EXPECT_TRUE (b.flow.start());
    EXPECT_TRUE (a.protocol.isThreadRunning() && b.protocol.isThreadRunning()) << "side by side";
    EXPECT_EQ (a.face.told, (juce::StringArray { "starting", "started" }));

    EXPECT_FALSE (again.flow.start());
    EXPECT_EQ (again.face.told, juce::StringArray { "busy: \"Pedal A\" is already being updated by another Firmflow; nothing was sent" });
    EXPECT_FALSE (again.protocol.isThreadRunning());

    ASSERT_TRUE (pumpMessagesUntil ([&] { return a.hasEnded() && b.hasEnded(); }, 5000));
    EXPECT_EQ (a.flow.getOutcome(), (UploadOutcome { UploadOutcome::Kind::completed, 3 }));
    EXPECT_EQ (b.flow.getOutcome(), (UploadOutcome { UploadOutcome::Kind::completed, 3 }));
    EXPECT_EQ (sentByA->sent().size(), 3u);
    EXPECT_EQ (sentByB->sent().size(), 3u);
    EXPECT_TRUE (sentAgain->sent().empty());

    // The lock goes once the thread is seen to have ended; then the port takes the next flow.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! a.flow.isKeepingLock(); }, 2000));
    EXPECT_TRUE (again.flow.start());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return again.hasEnded(); }, 5000));
    EXPECT_EQ (again.flow.getOutcome().kind, UploadOutcome::Kind::completed);
    EXPECT_EQ (sentAgain->sent().size(), 3u);
}

TEST (UploadFlow, APortOtherProgramsShareStartsOnlyOnTheFacesYesAndHoldsTheLockWhileItAsks)
{
    for (const bool updateAnyway : { true, false })
    {
        SCOPED_TRACE (updateAnyway ? "update anyway" : "cancel");
        auto pedal = std::make_shared<SimulatedPedal>();
        pedal->connectOtherPrograms ({ "Some DAW" });
        auto devices = std::make_unique<SimulatedPedalDeviceLayer> (std::make_unique<FakeMidiDeviceLayer> (juce::StringArray {}, juce::StringArray {}), pedal);
        Upload upload (std::move (devices), 1);
        Upload meanwhile (std::make_unique<SimulatedPedalDeviceLayer> (std::make_unique<FakeMidiDeviceLayer> (juce::StringArray {}, juce::StringArray {}),
                                                                       std::make_shared<SimulatedPedal>()),
                          1);
        ASSERT_TRUE (upload.transport.IsConnected());

        EXPECT_FALSE (upload.flow.start()) << "waits for the answer";
        EXPECT_EQ (upload.face.told, juce::StringArray { "shared: Other programs are connected to \"Simulated pedal\": Some DAW. "
                                                         "MIDI they send during the update can corrupt it." });
        ASSERT_NE (upload.face.answer, nullptr);
        EXPECT_FALSE (upload.protocol.isThreadRunning());

        // While the user thinks, no other flow starts on the port.
        EXPECT_FALSE (meanwhile.flow.start());

        EXPECT_EQ (upload.face.answer (updateAnyway), updateAnyway);
        EXPECT_EQ (upload.protocol.isThreadRunning(), updateAnyway);

        if (updateAnyway)
        {
            ASSERT_TRUE (pumpMessagesUntil ([&] { return upload.hasEnded() && ! upload.flow.isKeepingLock(); }, 5000));
        }

        EXPECT_EQ (pedal->getVerdict().messages, updateAnyway ? 3 : 0);

        // Given up or ended, the port is free again.
        meanwhile.face.told.clear();
        EXPECT_TRUE (meanwhile.flow.start());
        EXPECT_EQ (meanwhile.face.told, (juce::StringArray { "starting", "started" }));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return meanwhile.hasEnded(); }, 5000));
    }
}
