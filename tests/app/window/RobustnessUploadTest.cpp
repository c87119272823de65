#include "firmware/SysexImageWalk.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/RecordingTransport.h"
#include "support/UpdaterWindow.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

// Upload pressed again and again at random moments of an upload, through its finish and
// into the next: whatever goes out is still the image, byte for byte and whole, and every
// message keeps its distance from the one before, so the pedal takes each pass.

namespace
{
using Format = PedalSysexFormat;
using Ms = std::chrono::duration<double, std::milli>;

/** Opening, two data blocks, closing: about 450 ms of pacing. */
Format::Bytes shortImage()
{
    return Format::buildImage (Format::makeStandInPayload (2), Format::placeholderManufacturerId);
}

class RobustnessUpload : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto seed = std::random_device {}();
        random.seed (seed);
        RecordProperty ("seed", (int) seed);
        std::cout << "seed " << seed << "\n";
    }

    /** Calls press at random moments, 0 to 60 ms apart, for about that long. */
    template <typename Press>
    void pressAtRandomFor (int ms, Press press)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);

        while (std::chrono::steady_clock::now() < end)
        {
            press();
            pumpMessages (std::uniform_int_distribution<int> (0, 60) (random));
        }
    }

    std::mt19937 random;
};
} // namespace

TEST_F (RobustnessUpload, PressedAtRandomTheStreamStaysTheWholeImageByteForByteAndPaced)
{
    const auto image = shortImage();
    RecordingTransport transport;
    BytesFirmware firmware (image);
    auto protocol = std::make_unique<BasicSysexProtocolClass> (&transport, &firmware);

    protocol->Upload();
    pressAtRandomFor (2500, [&] { protocol->Upload(); });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! protocol->isThreadRunning(); }, 5000));
    protocol.reset();

    const auto txs = transport.transmissions();
    const auto messages = SysexImageWalk (image.data(), image.size()).getMessages();
    ASSERT_FALSE (txs.empty());
    ASSERT_EQ (txs.size() % messages.size(), 0u) << "only whole passes go out";

    SimulatedPedal pedal;

    for (size_t i = 0; i < txs.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& message = messages[i % messages.size()];

        // Each pass from its first byte, every message as a pointer into the image, unchanged.
        ASSERT_EQ (txs[i].pointer, firmware.getCodePtr() + message.offset);
        ASSERT_EQ (txs[i].bytes, Format::Bytes (image.begin() + (long) message.offset, image.begin() + (long) (message.offset + message.length)));
        EXPECT_FALSE (txs[i].enabledAtTx);

        // Within a pass each gap holds, to the tick of the sender's clock that the pedal allows.
        if (i % messages.size() != 0)
        {
            EXPECT_GE (Ms (txs[i].time - txs[i - 1].time).count(), SimulatedPedal::minimumGapMs (txs[i - 1].bytes.size()) - 1.0);
        }

        pedal.receive (txs[i].bytes.data(), txs[i].bytes.size(), txs[i].time);
        ASSERT_NE (pedal.getVerdict().state, SimulatedPedal::Verdict::State::rejected) << pedal.getVerdict().describe();
    }

    EXPECT_TRUE (pedal.getVerdict().isAccepted()) << pedal.getVerdict().describe();
    std::cout << txs.size() / messages.size() << " passes\n";
}

TEST_F (RobustnessUpload, UpdatePressedAtRandomInTheWindowLeavesThePedalTakingEveryPass)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    UpdaterWindow updater (shortImage());
    updater.choosePedal();
    auto* panel = updater.panel;

    // The button as a user presses it (it takes the press only while enabled), and the
    // protocol's Upload as the panel calls it, whatever the button shows.
    updater.pressUpdate();
    pressAtRandomFor (2500, [&]
                      {
                          if (random() % 2 == 0)
                              panel->getUpdateButton()->triggerClick();
                          else
                              panel->protocol->Upload();
                      });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! panel->protocol->isThreadRunning(); }, 5000));
    pumpMessages (20);

    const auto verdict = updater.verdict();
    EXPECT_TRUE (verdict.isAccepted()) << verdict.describe();
    EXPECT_EQ (verdict.blocks, 2);
    EXPECT_EQ (updater.statusLine(), "Update progress: Update completed");
}

// Found by the scenario above under the address sanitizer on a busy machine: the simulated
// pedal timed each message by when it reached the pedal, so a sender held up between handing a
// message over and its arrival (here 3.5 ms) made the next, correctly paced message look 3.5 ms
// early. The pacing counts from the hand-over; the pedal now judges it from there.
TEST (RobustnessPedal, JudgesTheGapFromTheHandOverNotFromWhenTheMessageArrived)
{
    const auto image = shortImage();
    const auto messages = SysexImageWalk (image.data(), image.size()).getMessages();
    ASSERT_EQ (messages.size(), 4u);

    auto pedal = std::make_shared<SimulatedPedal>();
    SimulatedPedalDeviceLayer layer (std::make_unique<FakeMidiDeviceLayer> (juce::StringArray(), juce::StringArray()), pedal);
    const auto device = layer.openOutputDevice (SimulatedPedalDeviceLayer::deviceIdentifier);
    ASSERT_NE (device, nullptr);

    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    /** Delivers the message once it is due, stamped with the moment it was handed over. */
    const auto send = [&] (size_t index, double handedOver, double delay = 0.0)
    {
        while (now() < handedOver + delay)
            juce::Thread::sleep (1);

        const auto& m = messages[index];
        device->sendMessageNow (juce::MidiMessage (image.data() + m.offset, (int) m.length, handedOver));
    };

    const auto opening = now();
    send (0, opening);

    // The first block is handed over on time but reaches the pedal 6 ms later; the second
    // is handed over exactly its wait after the first's hand-over, and arrives at once.
    const auto firstBlock = opening + SimulatedPedal::minimumGapMs (messages[0].length);
    send (1, firstBlock, 6.0);
    const auto secondBlock = firstBlock + SimulatedPedal::minimumGapMs (messages[1].length);
    send (2, secondBlock);
    EXPECT_EQ (pedal->getVerdict().state, SimulatedPedal::Verdict::State::receiving) << pedal->getVerdict().describe();

    // A message handed over too early is still refused.
    send (3, secondBlock + 150.0);
    EXPECT_EQ (pedal->getVerdict().state, SimulatedPedal::Verdict::State::rejected);
    EXPECT_TRUE (pedal->getVerdict().reason.startsWith ("sent too early: 150.0 ms")) << pedal->getVerdict().reason;
}
