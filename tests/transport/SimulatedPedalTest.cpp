/*
 * Checks how a simulated pedal judges an upload, first by itself and then behind the MIDI
 * transport. The early tests hand messages straight to receive() with arrival times they work out
 * themselves, so no real time passes and a gap can be set to the microsecond. shortImage() gives a
 * valid five-message image, a test spoils its bytes or its timing, and the verdict is compared
 * with what the pedal should have noticed. The later tests put the pedal into a device layer,
 * where a device choice needs the message loop to run, and the last one sends in real time from
 * the upload thread.
 */
#include "transport/SimulatedPedal.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/MessageLoop.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

namespace
{
using Format = PedalSysexFormat;
using Message = std::vector<juce::uint8>;
using State = SimulatedPedal::Verdict::State;
using std::chrono::microseconds;
using std::chrono::milliseconds;

/** The messages of an image of three data blocks, as the packer makes them. */
std::vector<Message> shortImage (const Format::ManufacturerId& id = Format::placeholderManufacturerId)
{
    const auto payload = Format::makeStandInPayload (3);
    std::vector<Message> messages { Format::openingMessage (id) };

    for (int block = 0; block < 3; ++block)
        messages.push_back (Format::dataMessage (id, block, 3, payload.data() + (size_t) block * Format::payloadBytesPerBlock));

    messages.push_back (Format::closingMessage (id));
    return messages;
}

// The wait depends on the length of the message before, not of the one about to come: 13 ms after
// the opening message, 209 ms after a 599-byte data message. It is turned into whole microseconds
// so that tests can shift it by a single one.
microseconds requiredGap (const Message& previous)
{
    return microseconds ((long long) (SimulatedPedal::minimumGapMs (previous.size()) * 1000.0));
}

/** Feeds messages with a clock of the test's own: each arrives `slack` after its required gap. */
void feed (SimulatedPedal& pedal, const std::vector<Message>& messages, microseconds slack = {}, SimulatedPedal::Clock::time_point start = {})
{
    auto time = start;

    for (size_t i = 0; i < messages.size(); ++i)
    {
        // The first message has no predecessor and arrives exactly at `start`. A negative slack
        // makes each later message come early.
        if (i > 0)
            time += requiredGap (messages[i - 1]) + slack;

        pedal.receive (messages[i].data(), messages[i].size(), time);
    }
}
} // namespace

TEST (SimulatedPedal, AcceptsAWholeImageInOrderAndInTime)
{
    SimulatedPedal pedal;
    EXPECT_EQ (pedal.getVerdict().state, State::waiting);

    // Four gaps separate the five messages, so the slack of 2 ms counts four times in the duration
    // below.
    feed (pedal, shortImage(), milliseconds (2));

    const auto verdict = pedal.getVerdict();
    EXPECT_EQ (verdict.state, State::accepted) << verdict.describe();
    EXPECT_EQ (verdict.messages, 5);
    EXPECT_EQ (verdict.blocks, 3);
    EXPECT_EQ (verdict.payloadBytes, 3u * 512u);
    // One gap of 13 ms after the opening message, three of 209 ms after the blocks and 4 * 2 ms of
    // slack make 648 ms, which describe() gives as 0.6 s. The duration runs from the first message
    // to the last.
    EXPECT_DOUBLE_EQ (verdict.milliseconds, 13 + 3 * 209 + 4 * 2);
    EXPECT_EQ (verdict.describe(), "accepted: 3 blocks, 1536 payload bytes in 0.6 s");
}

TEST (SimulatedPedal, TakesAnyManufacturerIdThatEveryMessageRepeats)
{
    SimulatedPedal pedal;
    // The id differs from the placeholder but is the same in all five messages. The pedal compares
    // ids within one transfer and does not insist on a particular one.
    feed (pedal, shortImage ({ 0x00, 0x21, 0x3A }));
    EXPECT_TRUE (pedal.getVerdict().isAccepted()) << pedal.getVerdict().describe();
}

TEST (SimulatedPedal, AllowsOneMillisecondLessThanTheRequiredGapAndNoLess)
{
    struct Case
    {
        microseconds slack;
        bool accepted;
    };

    // The two cases sit one microsecond apart on either side of the limit. After the opening
    // message 12.000 ms pass and 11.999 ms do not; after a block the limit is 208 ms.
    for (const auto& c : { Case { microseconds (-1000), true }, Case { microseconds (-1001), false } })
    {
        SimulatedPedal pedal;
        feed (pedal, shortImage(), c.slack);
        EXPECT_EQ (pedal.getVerdict().isAccepted(), c.accepted) << c.slack.count() << " us: " << pedal.getVerdict().describe();
    }
}

TEST (SimulatedPedal, WhileTheClosingMessageIsMissingTheImageIsIncomplete)
{
    SimulatedPedal pedal;
    auto messages = shortImage();
    messages.pop_back();

    feed (pedal, messages);

    // Three blocks out of three have arrived, yet the state stays at receiving: the block count
    // alone does not complete a transfer, the closing message does.
    EXPECT_EQ (pedal.getVerdict().state, State::receiving);
    EXPECT_FALSE (pedal.getVerdict().isAccepted());
    EXPECT_TRUE (pedal.getVerdict().describe().startsWith ("incomplete: 3 blocks"));
}

TEST (SimulatedPedal, RejectsTheFirstFaultWithTheMessageNumberAndAPlainReason)
{
    struct Case
    {
        const char* what;
        // A std::function rather than a plain function pointer, because the case with another
        // manufacturer id captures otherImage.
        std::function<void (std::vector<Message>&)> spoil;
        // Counted from 1, as the pedal reports it, so it is one more than the index in the vector.
        int faultMessage;
        const char* reason;
        microseconds earlyBy = {}; // how much sooner than required the faulty message comes
    };

    const Format::ManufacturerId otherId { 0x00, 0x21, 0x3A };
    // A complete image that is valid in itself. A block borrowed from it has the right number,
    // count and length, which leaves the id as its one difference.
    const auto otherImage = shortImage (otherId);

    // clang-format off
    const Case cases[] = {
        { "sent too early", [] (auto&) {}, 3, "sent too early: 207.0 ms after the previous 599-byte message, which needs 209 ms", milliseconds (2) },
        { "a missing block", [] (auto& m) { m.erase (m.begin() + 2); }, 3, "block 2 arrived where block 1 was expected" },
        { "the last block missing", [] (auto& m) { m.erase (m.begin() + 3); }, 4, "the closing message came after 2 of 3 blocks: block 2 is missing" },
        { "a block out of order", [] (auto& m) { std::swap (m[2], m[3]); }, 3, "block 2 arrived where block 1 was expected" },
        { "a block repeated", [] (auto& m) { m.insert (m.begin() + 3, m[2]); }, 4, "block 1 arrived where block 2 was expected" },
        { "a byte of 0x80 inside", [] (auto& m) { m[1][100] = 0x80; }, 2, "byte 100 of the message is 0x80, not a 7-bit data byte" },
        { "an end byte inside", [] (auto& m) { m[1][300] = 0xF7; }, 2, "byte 300 of the message is 0xF7, not a 7-bit data byte" },
        { "a wrong header", [] (auto& m) { m[0][5] = 0x6B; }, 1, "wrong header: 0x00 0x6B after the manufacturer id, where 0x00 0x6A belongs" },
        { "a wrong header in a block", [] (auto& m) { m[2][4] = 0x01; }, 3, "wrong header: 0x01 0x6A after the manufacturer id, where 0x00 0x6A belongs" },
        { "another manufacturer id", [&] (auto& m) { m[2] = otherImage[2]; }, 3, "manufacturer id 00 21 3A differs from the opening message's 00 7F 7F" },
        { "no opening message", [] (auto& m) { m.erase (m.begin()); }, 1, "the first message is not the opening message (command 0x52 0x00)" },
        { "a second opening message", [] (auto& m) { m.insert (m.begin() + 2, m[0]); }, 3, "a second opening message" },
        { "no 0xF0 first", [] (auto& m) { m[1].erase (m[1].begin()); }, 2, "the message does not start with 0xF0" },
        { "no 0xF7 last", [] (auto& m) { m[1].pop_back(); }, 2, "the message does not end with 0xF7" },
        { "a short data block", [] (auto& m) { m[1].erase (m[1].begin() + 20); }, 2, "a data message of 598 bytes, not 599" },
        { "a changed block count", [] (auto& m) {
             // Payload for one block is enough, as a single message is built. It replaces block 1
             // with a well-formed message that gives a total of 4, where block 0 gave 3.
             const auto payload = Format::makeStandInPayload (1);
             m[2] = Format::dataMessage (Format::placeholderManufacturerId, 1, 4, payload.data()); },
          3, "block 1 gives the block count as 4, earlier blocks as 3" },
        { "closing before any block", [] (auto& m) { m.erase (m.begin() + 1, m.begin() + 4); }, 2, "the closing message came before any data block" },
        { "a message after the closing one", [] (auto& m) { m.push_back (m[1]); }, 6, "a message after the closing message" },
        { "an unknown command", [] (auto& m) { m[4][6] = 0x53; }, 5, "unknown command 0x53 0x01" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Each case spoils its own copy and gets its own pedal, since a pedal keeps its first
        // fault and would carry it into the next case.
        auto messages = shortImage();
        c.spoil (messages);

        SimulatedPedal pedal;
        auto time = SimulatedPedal::Clock::time_point {};

        for (size_t i = 0; i < messages.size(); ++i)
        {
            // The gap is worked out from the spoiled previous message, so a message that was
            // shortened or removed does not add a timing fault to the one under test. Only the
            // message numbered faultMessage comes early, and only where the case sets earlyBy: in
            // the first case 209 - 2 = 207 ms.
            if (i > 0)
                time += requiredGap (messages[i - 1]) - ((int) i + 1 == c.faultMessage ? c.earlyBy : microseconds {});

            // Messages after the faulty one are delivered too, so the checks below also show that
            // they do not replace the first fault.
            pedal.receive (messages[i].data(), messages[i].size(), time);
        }

        const auto verdict = pedal.getVerdict();
        EXPECT_EQ (verdict.state, State::rejected) << c.what;
        EXPECT_EQ (verdict.faultMessage, c.faultMessage) << c.what;
        EXPECT_EQ (verdict.reason, c.reason) << c.what;
        EXPECT_EQ (verdict.describe(), "rejected at message " + juce::String (c.faultMessage) + ": " + c.reason) << c.what;
    }
}

TEST (SimulatedPedal, KeepsTheFirstFaultUntilReset)
{
    SimulatedPedal pedal;
    auto messages = shortImage();
    // A byte above 0x7F inside the first data message makes message 2 the fault.
    messages[1][50] = 0x90;
    feed (pedal, messages);
    // A faultless image follows. It starts at 10 s, later than the end of the first at about 0.64
    // s, so the clock does not run backwards. The verdict must still name message 2: a new opening
    // message does not clear a rejection, reset() does.
    feed (pedal, shortImage(), {}, SimulatedPedal::Clock::time_point {} + std::chrono::seconds (10));

    EXPECT_EQ (pedal.getVerdict().faultMessage, 2);

    pedal.reset();
    EXPECT_EQ (pedal.getVerdict().state, State::waiting);
    feed (pedal, shortImage(), {}, SimulatedPedal::Clock::time_point {} + std::chrono::seconds (20));
    EXPECT_TRUE (pedal.getVerdict().isAccepted());
}

TEST (SimulatedPedal, AnOpeningMessageAfterAnAcceptedImageStartsANewTransfer)
{
    SimulatedPedal pedal;
    feed (pedal, shortImage());
    auto messages = shortImage();
    // Without its closing message the second image cannot end as accepted, so the state shows
    // which transfer the verdict is about. The counts of 4 messages and 3 blocks show that
    // counting began again; carried on, they would be 9 and 6.
    messages.pop_back();

    // The new transfer's opening may come at any time after the old closing message.
    feed (pedal, messages, {}, SimulatedPedal::Clock::time_point {} + milliseconds (700));

    const auto verdict = pedal.getVerdict();
    EXPECT_EQ (verdict.state, State::receiving);
    EXPECT_EQ (verdict.messages, 4);
    EXPECT_EQ (verdict.blocks, 3);
}

TEST (SimulatedPedalDevice, IsListedAfterTheOtherOutputsAndTakesWhatIsSentToIt)
{
    auto pedal = std::make_shared<SimulatedPedal>();
    auto fake = std::make_unique<FakeMidiDeviceLayer> (juce::StringArray { "Pedal A" }, juce::StringArray { "Keys" });
    // The layer is moved into the transport on the next line. This pointer stays usable because
    // the transport lives to the end of the test.
    auto* devices = fake.get();
    MidiInterfaceClass transport (true, true, std::make_unique<SimulatedPedalDeviceLayer> (std::move (fake), pedal));
    auto* selector = dynamic_cast<juce::ComboBox*> (transport.getChildComponent (0));
    ASSERT_NE (selector, nullptr);

    EXPECT_EQ (selector->getNumItems(), 3);
    EXPECT_EQ (selector->getItemText (2), "Simulated pedal");
    // Ids are not positions: the outputs have ids from 1 in the order listed, and "(Disconnected)"
    // stands first but has the id after the last output. With "Pedal A" as 1 and the simulated
    // pedal as 2, it gets 3.
    EXPECT_EQ (selector->getItemId (2), 2);
    EXPECT_EQ (selector->getItemId (0), 3); // "(Disconnected)"

    transport.setOutputDevice (2);
    transport.setInputDevice (1);
    // The choices take effect through the message loop, so the transport is not asked about its
    // connection before the loop has run.
    pumpMessages();
    ASSERT_TRUE (transport.IsConnected());

    auto opening = Format::openingMessage (Format::placeholderManufacturerId);
    transport.Tx (opening.data(), opening.size());

    EXPECT_EQ (pedal->getVerdict().state, State::receiving);
    // The pedal took the message itself; the wrapped layer saw nothing of it. The events show the
    // same for opening: the input goes through to the wrapped layer, but no output was opened
    // there.
    EXPECT_TRUE (devices->sent().empty());
    EXPECT_EQ (devices->events(), juce::StringArray ({ "open in-0", "start in-0", "stop in-0", "close in-0", "open in-0", "start in-0" }));
}

TEST (SimulatedPedalDevice, OnTheToolkitsMidiComesAfterWhateverTheToolkitLists)
{
    // This machine may or may not have MIDI devices: whatever it lists comes first.
    auto pedal = std::make_shared<SimulatedPedal>();
    // Counted before the transport is built, so that the expected id follows from this machine's
    // own list: with no devices the pedal has id 1, with two it has id 3.
    const auto listed = juce::MidiOutput::getAvailableDevices().size();
    MidiInterfaceClass transport (true, false, SimulatedPedalDeviceLayer::onToolkitMidi (pedal));
    auto* selector = dynamic_cast<juce::ComboBox*> (transport.getChildComponent (0));
    ASSERT_NE (selector, nullptr);

    EXPECT_EQ (selector->getItemText (selector->getNumItems() - 1), "Simulated pedal");
    EXPECT_EQ (selector->getItemId (selector->getNumItems() - 1), listed + 1);
}

TEST (SimulatedPedalUpload, AcceptsAShortImageSentByTheUploadEngineThroughTheTransport)
{
    auto pedal = std::make_shared<SimulatedPedal>();
    auto transport = std::make_unique<MidiInterfaceClass> (true, false, std::make_unique<SimulatedPedalDeviceLayer> (std::make_unique<FakeMidiDeviceLayer> (juce::StringArray { "Pedal A" }, juce::StringArray {}), pedal));
    // Id 2 is the simulated pedal, after "Pedal A" as 1.
    transport->setOutputDevice (2);
    pumpMessages();
    ASSERT_TRUE (transport->IsConnected());

    BytesFirmware firmware (Format::buildImage (Format::makeStandInPayload (3), Format::placeholderManufacturerId));
    // The engine gets plain pointers to the transport and the firmware, so both have to outlive
    // it. It is destroyed below before the verdict is read, when its thread has ended.
    auto protocol = std::make_unique<BasicSysexProtocolClass> (transport.get(), &firmware);
    protocol->Upload();
    // Waiting has to keep the message loop running rather than just sleep. The limit of 10 s
    // leaves ample room for an upload of about 0.64 s.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return ! protocol->isThreadRunning(); },
                                    10000));
    protocol.reset();

    const auto verdict = pedal->getVerdict();
    EXPECT_TRUE (verdict.isAccepted()) << verdict.describe();
    EXPECT_EQ (verdict.blocks, 3);
    // The waits add up to 13 + 627 = 640 ms, less 1 ms of tolerance. There is no upper bound,
    // because a busy machine may send later but must not send sooner.
    EXPECT_GE (verdict.milliseconds, 13 + 3 * 209 - 1);
}
