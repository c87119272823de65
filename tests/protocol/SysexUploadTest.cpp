#include "firmware/PedalSysexFormat.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/MessageLoop.h"
#include "support/ProgressRecorder.h"
#include "support/RecordingTransport.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using Event = RecordingTransport::Event;
using Ms = std::chrono::duration<double, std::milli>;

double hundredths (double value)
{
    return juce::roundToInt (value * 100.0) / 100.0;
}

juce::uint32 msSince (juce::uint32 start)
{
    return juce::Time::getMillisecondCounter() - start;
}

class SysexUpload : public testing::Test
{
protected:
    void load (std::vector<juce::uint8> image)
    {
        protocol.reset();
        firmware = std::make_unique<BytesFirmware> (std::move (image));
        protocol = std::make_unique<BasicSysexProtocolClass> (&transport, firmware.get());
        recorder = std::make_unique<ProgressRecorder> ([this] { return transport.txCount(); });
        recorder->listenTo (*protocol);
    }

    /** Pumps the message loop until the thread has ended and its text messages are delivered. */
    bool runToEnd (int timeoutMs = 10000)
    {
        const auto ended = pumpMessagesUntil ([&] { return ! protocol->isThreadRunning(); }, timeoutMs);
        pumpMessages (20);
        return ended;
    }

    /** Each Tx must follow the one before by at least that message's wait, less the millisecond tick's resolution. */
    void expectGapsHeld (const std::vector<Event>& txs)
    {
        for (size_t i = 1; i < txs.size(); ++i)
        {
            const auto required = (double) BasicSysexProtocolClass::pacingMs ((juce::uint32) txs[i - 1].bytes.size());
            EXPECT_GE (Ms (txs[i].time - txs[i - 1].time).count(), required - 1.0) << "gap before Tx " << i;
        }
    }

    RecordingTransport transport;
    std::unique_ptr<BytesFirmware> firmware;
    std::unique_ptr<ProgressRecorder> recorder;
    std::unique_ptr<BasicSysexProtocolClass> protocol; // destroyed first: its thread uses the others
};
} // namespace

TEST_F (SysexUpload, SendsEachWholeMessageFromTheImageWithTheTransportDisabledAndPaced)
{
    const auto payload = PedalSysexFormat::makeStandInPayload (1);
    load (PedalSysexFormat::buildImage (payload, PedalSysexFormat::placeholderManufacturerId));

    protocol->Upload();
    ASSERT_TRUE (runToEnd());

    const auto events = transport.events();
    ASSERT_EQ (events.size(), 5u);
    EXPECT_EQ (events.front().kind, Event::Kind::disabled);
    EXPECT_EQ (events.back().kind, Event::Kind::enabled);

    const auto txs = transport.transmissions();
    const std::vector<size_t> lengths { 9, 599, 9 };
    const auto* image = firmware->getCodePtr();
    size_t offset = 0;

    ASSERT_EQ (txs.size(), lengths.size());

    for (size_t i = 0; i < txs.size(); ++i)
    {
        EXPECT_EQ (txs[i].pointer, image + offset) << i; // handed over in place, never copied
        ASSERT_EQ (txs[i].bytes.size(), lengths[i]) << i;
        EXPECT_TRUE (std::equal (txs[i].bytes.begin(), txs[i].bytes.end(), image + offset)) << i;
        EXPECT_FALSE (txs[i].enabledAtTx) << i;
        offset += lengths[i];
    }

    expectGapsHeld (txs);
    EXPECT_EQ (recorder->texts(), juce::StringArray ({ "Uploading firmware", "Update completed" }));
    EXPECT_DOUBLE_EQ (protocol->getProgress(), ProtocolBaseClass::Done);
    EXPECT_TRUE (transport.isEnabled());
}

TEST_F (SysexUpload, PublishesProgressInHundredthsOnceEachAfterTheMessageThatReachedIt)
{
    // 170 + 40 x 2 = 250 bytes: most small messages move the progress by less than a hundredth.
    std::vector<size_t> lengths { 170 };
    lengths.insert (lengths.end(), 40, 2);

    std::vector<juce::uint8> image;
    for (auto length : lengths)
    {
        const auto m = SysexImages::message (length);
        image.insert (image.end(), m.begin(), m.end());
    }

    load (image);
    protocol->setProgress (0.3); // as a previous upload might have left it
    recorder->clear();

    protocol->Upload();
    ASSERT_TRUE (runToEnd());

    struct Expected
    {
        double value;
        size_t afterTx;
    };

    std::vector<Expected> expected;
    double shown = 0.0;
    size_t sent = 0;

    for (size_t i = 0; i < lengths.size(); ++i)
    {
        sent += lengths[i];
        const auto value = hundredths ((double) sent / (double) image.size());

        if (value != shown)
            expected.push_back ({ value, i + 1 });

        shown = value;
    }

    const auto broadcasts = recorder->fromOtherThreads();
    ASSERT_EQ (broadcasts.size(), expected.size());
    ASSERT_LT (expected.size(), lengths.size()); // the image really has messages that change no hundredth

    for (size_t i = 0; i < broadcasts.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (broadcasts[i].progress, expected[i].value) << i;
        EXPECT_EQ (broadcasts[i].sentThen, expected[i].afterTx) << i;
        EXPECT_EQ (broadcasts[i].changedObject, protocol.get()) << i;
        EXPECT_TRUE (broadcasts[i].holdingLock) << i;
    }

    EXPECT_DOUBLE_EQ (broadcasts.back().progress, ProtocolBaseClass::Done);

    // Upload's own reset from 0.3 was announced on the message thread before anything was sent.
    ASSERT_FALSE (recorder->calls().empty());
    EXPECT_TRUE (recorder->calls().front().onMessageThread);
    EXPECT_DOUBLE_EQ (recorder->calls().front().progress, 0.0);
    EXPECT_EQ (recorder->calls().front().sentThen, 0u);
}

TEST_F (SysexUpload, ASecondUploadDuringAPassChangesNothing)
{
    load (SysexImages::image ({ 60, 60, 60 }));

    protocol->Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return transport.txCount() == 1; }));
    const auto callsBefore = recorder->count();

    protocol->Upload();
    EXPECT_EQ (recorder->count(), callsBefore); // no reset broadcast

    ASSERT_TRUE (runToEnd());
    EXPECT_EQ (transport.txCount(), 3u);
    expectGapsHeld (transport.transmissions());
    EXPECT_DOUBLE_EQ (protocol->getProgress(), ProtocolBaseClass::Done);
}

TEST_F (SysexUpload, ASingleMessageImageCompletesAndALaterUploadSendsItAgainFromTheFirstByte)
{
    load (SysexImages::image ({ 5 }));

    protocol->Upload();
    ASSERT_TRUE (runToEnd());
    ASSERT_EQ (transport.txCount(), 1u);
    EXPECT_EQ (recorder->texts(), juce::StringArray ({ "Uploading firmware", "Update completed" }));
    EXPECT_DOUBLE_EQ (protocol->getProgress(), ProtocolBaseClass::Done);

    protocol->Upload();
    ASSERT_TRUE (runToEnd());

    const auto txs = transport.transmissions();
    ASSERT_EQ (txs.size(), 2u);
    EXPECT_EQ (txs[1].pointer, firmware->getCodePtr());
    EXPECT_EQ (txs[1].bytes.size(), 5u);
    EXPECT_DOUBLE_EQ (protocol->getProgress(), ProtocolBaseClass::Done);
    EXPECT_TRUE (transport.isEnabled());
}

TEST_F (SysexUpload, AnUploadWhileTheThreadFinishesResetsTheProgressAndStartsNothing)
{
    load (SysexImages::image ({ 5 }));

    // Between storing the finished progress and enabling the transport the thread still runs.
    // A message posted from the broadcast of Done runs before the thread can get the lock to
    // enable the transport, so it finds the thread in exactly that window.
    std::atomic<bool> wasRunning { false }, resetDone { false };
    std::atomic<double> progressAfterReset { -1.0 };

    recorder->onOtherThreadBroadcast = [&] (const ProgressRecorder::Call& call)
    {
        if (call.progress != ProtocolBaseClass::Done)
            return;

        juce::MessageManager::callAsync ([&]
                                         {
                                             const auto start = juce::Time::getMillisecondCounter();
                                             while (protocol->getProgressText() != "Update completed" && msSince (start) < 5000)
                                                 juce::Thread::sleep (1);

                                             wasRunning = protocol->isThreadRunning();
                                             protocol->Upload();
                                             progressAfterReset = protocol->getProgress();
                                             resetDone = true;
                                         });
    };

    protocol->Upload();
    ASSERT_TRUE (runToEnd());
    ASSERT_TRUE (resetDone.load());
    EXPECT_TRUE (wasRunning.load());
    EXPECT_DOUBLE_EQ (progressAfterReset.load(), 0.0);
    EXPECT_EQ (transport.txCount(), 1u);
    EXPECT_DOUBLE_EQ (protocol->getProgress(), 0.0);
    EXPECT_TRUE (transport.isEnabled());

    protocol->Upload(); // the thread has ended: a new pass
    ASSERT_TRUE (runToEnd());
    EXPECT_EQ (transport.txCount(), 2u);
}

TEST_F (SysexUpload, ADamagedImageIsNotSentAndTheThreadEnds)
{
    const auto whole = SysexImages::image ({ 9, 30 });
    auto withTail = [&] (std::vector<juce::uint8> tail)
    {
        auto bytes = whole;
        bytes.insert (bytes.end(), tail.begin(), tail.end());
        return bytes;
    };

    struct Case
    {
        const char* name;
        std::vector<juce::uint8> image;
    };

    auto strayBetween = whole;
    strayBetween.insert (strayBetween.begin() + 9, 0x00);

    const Case cases[] = {
        { "stray byte between messages", strayBetween },
        { "stray byte after the last message", withTail ({ 0x00 }) },
        { "message without 0xF7", withTail ({ 0xF0, 0x01, 0x02 }) },
        { "no bytes", {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        load (c.image);
        transport.setEnabled (false); // as if the user could not choose a port meanwhile

        protocol->Upload();
        ASSERT_TRUE (runToEnd (2000));

        EXPECT_EQ (transport.txCount(), 0u);
        EXPECT_EQ (recorder->texts(), juce::StringArray ({ "Firmware image is damaged" }));
        EXPECT_TRUE (transport.isEnabled());
        EXPECT_DOUBLE_EQ (protocol->getProgress(), 0.0);
        EXPECT_TRUE (recorder->fromOtherThreads().empty());

        // A later Upload looks at the image again.
        transport.setEnabled (false);
        protocol->Upload();
        ASSERT_TRUE (runToEnd (2000));
        EXPECT_TRUE (transport.isEnabled());
        EXPECT_EQ (transport.txCount(), 0u);
    }
}

TEST_F (SysexUpload, DestroyingDuringAPacingWaitReturnsAtOnce)
{
    load (SysexImages::image ({ 599, 9 }));

    protocol->Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return transport.txCount() == 1; }));
    pumpMessages (20); // well inside the 209 ms wait

    const auto start = juce::Time::getMillisecondCounter();
    protocol.reset();
    EXPECT_LT (msSince (start), 150u); // the exit request ends the wait; the pacing would take 190 ms more

    pumpMessages (250);
    EXPECT_EQ (transport.txCount(), 1u);
    EXPECT_FALSE (transport.isEnabled());
}

TEST_F (SysexUpload, DestroyingWhileTheThreadWaitsForTheMessageManagerLockReturnsWithoutAKill)
{
    load (SysexImages::image ({ 3, 3, 3 }));

    protocol->Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return transport.txCount() == 1; }));

    // The message loop is held from here on, so after its 11 ms wait the thread is stuck
    // asking for the lock to publish progress or to disable the transport.
    juce::Thread::sleep (100);
    ASSERT_TRUE (protocol->isThreadRunning());

    const auto start = juce::Time::getMillisecondCounter();
    protocol.reset();
    EXPECT_LT (msSince (start), 1000u); // a forcible kill would come only after 2000 ms

    EXPECT_EQ (transport.txCount(), 1u);
}

TEST_F (SysexUpload, AutoupdatePostsTheQuitRequestToTheMessageThreadAfterCompletion)
{
    const auto app = TestApplication::create();
    load (SysexImages::image ({ 3 }));

    autoupdate = true;
    protocol->Upload();
    const auto ended = runToEnd();
    autoupdate = false;

    ASSERT_TRUE (ended);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return app->quitRequests.load() == 1; }));
    EXPECT_EQ (app->quitRequestsOnMessageThread.load(), 1);
    EXPECT_EQ (recorder->texts(), juce::StringArray ({ "Uploading firmware", "Update completed" }));
}

TEST_F (SysexUpload, WithAutoupdateOffACompletedPassAsksNothing)
{
    const auto app = TestApplication::create();
    load (SysexImages::image ({ 3 }));

    protocol->Upload();
    ASSERT_TRUE (runToEnd());
    pumpMessages (50);

    // The pass completed, as in the test above, where the quit request has come by now: only the
    // setting keeps it away. (A pass that never completed would ask for nothing either way.)
    EXPECT_EQ (recorder->texts(), juce::StringArray ({ "Uploading firmware", "Update completed" }));
    EXPECT_DOUBLE_EQ (protocol->getProgress(), ProtocolBaseClass::Done);
    EXPECT_EQ (app->quitRequests.load(), 0);
}

TEST_F (SysexUpload, AMessageTheTransportCannotHandOverEndsThePassAsAFailureWhereItStopped)
{
    // Five messages; the device goes away after it has taken the given number.
    struct Case
    {
        size_t taken;
        const char* status;
    };

    const Case cases[] = {
        { 0, "Update failed: the pedal was disconnected after message 0 of 5. Reconnect it in update mode and press update again." },
        { 2, "Update failed: the pedal was disconnected after message 2 of 5. Reconnect it in update mode and press update again." },
        { 4, "Update failed: the pedal was disconnected after message 4 of 5. Reconnect it in update mode and press update again." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.taken);
        transport.refuseAfter (SIZE_MAX);
        load (SysexImages::image ({ 9, 30, 30, 30, 9 }));
        const auto before = transport.txCount();
        const auto refusedBefore = transport.refusedCount();
        transport.refuseAfter (before + c.taken);

        protocol->Upload();
        ASSERT_TRUE (runToEnd (5000));

        // Nothing is handed over after the refusal, the pass never claims completion, the bar
        // stays where the last message taken put it, and the user gets the port back.
        EXPECT_EQ (transport.txCount() - before, c.taken);
        EXPECT_EQ (transport.refusedCount() - refusedBefore, 1u);
        EXPECT_EQ (recorder->texts(), juce::StringArray ({ "Uploading firmware", c.status }));
        EXPECT_FALSE (recorder->texts().contains ("Update completed"));
        EXPECT_LT (protocol->getProgress(), ProtocolBaseClass::Done);
        EXPECT_EQ (protocol->getProgress() > 0.0, c.taken > 0);
        EXPECT_TRUE (transport.isEnabled());

        transport.refuseAfter (SIZE_MAX);
        protocol.reset();
        transport.setEnabled (true);
    }
}
