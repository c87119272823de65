/*
 * Uploads the whole built-in image at its real pace into a recording transport, then checks each
 * message's bytes, source address and distance in time from the one before. A listener watches the
 * progress alongside, called both on the upload thread and on the message thread. The test thread
 * pumps messages until the upload thread ends, and looks at the recordings only after that. Any
 * change to the image's size, the pacing or the number of progress steps shows up in the figures
 * here.
 */
#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/MessageLoop.h"
#include "support/RecordingTransport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{
/** Notes, for each progress broadcast of the upload thread, the value and how many messages had gone out. */
struct DoneWatcher final : public SourceChangeBroadcaster::Listener
{
    DoneWatcher (ProgressClass& p, RecordingTransport& t) : progress (p), transport (t) {}

    void changeListenerCallback (void*) override
    {
        // The two threads keep separate records. Message-thread calls only collect the texts,
        // which no other thread touches, so they need no lock; returning here also keeps them out
        // of the count of broadcasts.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            texts.addIfNotAlreadyThere (progress.getProgressText());
            return;
        }

        const std::lock_guard<std::mutex> guard (lock);
        broadcasts.push_back ({ progress.getProgress(), transport.txCount() });
    }

    ProgressClass& progress;
    RecordingTransport& transport;
    std::mutex lock;
    std::vector<std::pair<double, size_t>> broadcasts;
    juce::StringArray texts;
};
} // namespace

// The whole built-in image in real time: about 83 s.
TEST (SysexUploadSlow, SendsTheBuiltInImageAs399PacedMessages)
{
    RecordingTransport transport;
    ZarnVibratoFirmwareClass firmware;
    // Declared before the protocol so that it is destroyed after it, yet filled later because the
    // watcher needs the protocol to exist.
    std::unique_ptr<DoneWatcher> watcherHolder;
    auto protocol = std::make_unique<BasicSysexProtocolClass> (&transport, &firmware); // goes first: its thread calls the watcher
    watcherHolder = std::make_unique<DoneWatcher> (*protocol, transport);
    auto& watcher = *watcherHolder;
    protocol->addChangeListener (&watcher);

    protocol->Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! protocol->isThreadRunning(); }, 300000));
    // The thread has ended, but its last notification may still be queued for the message thread;
    // without this the text "Update completed" could be missing.
    pumpMessages();

    const auto txs = transport.transmissions();
    ASSERT_EQ (txs.size(), 399u);

    const auto* image = firmware.getCodePtr();
    size_t offset = 0;

    for (size_t i = 0; i < txs.size(); ++i)
    {
        const auto expectedLength = (i == 0 || i == 398) ? 9u : 599u;
        ASSERT_EQ (txs[i].bytes.size(), expectedLength) << i;
        // The transport must be given an address inside the image itself, so a message sent from a
        // copy fails even when its bytes are right.
        EXPECT_EQ (txs[i].pointer, image + offset) << i;
        EXPECT_EQ (txs[i].bytes.front(), 0xF0) << i;
        EXPECT_EQ (txs[i].bytes.back(), 0xF7) << i;
        EXPECT_FALSE (txs[i].enabledAtTx) << i;

        if (i > 0)
        {
            // The wait depends on the message before: the gap ahead of the first data block
            // follows from the 9-byte opening message, not from the block's own 599 bytes. The
            // comparison allows 1 ms of tolerance.
            const auto required = (double) BasicSysexProtocolClass::pacingMs ((juce::uint32) txs[i - 1].bytes.size());
            const std::chrono::duration<double, std::milli> gap = txs[i].time - txs[i - 1].time;
            EXPECT_GE (gap.count(), required - 1.0) << "gap before Tx " << i;
        }

        offset += expectedLength;
    }

    EXPECT_EQ (offset, 237821u);

    // Done is shown after the opening message and 396 data blocks, 237,213 bytes; 100 broadcasts in all.
    ASSERT_FALSE (watcher.broadcasts.empty());
    EXPECT_EQ (watcher.broadcasts.size(), 100u);
    EXPECT_DOUBLE_EQ (watcher.broadcasts.back().first, ProtocolBaseClass::Done);
    // Done is therefore broadcast while the last data block and the closing message are still to
    // go, 397 of 399 messages being out.
    EXPECT_EQ (watcher.broadcasts.back().second, 397u);

    EXPECT_EQ (watcher.texts, juce::StringArray ({ "Uploading firmware", "Update completed" }));
    EXPECT_TRUE (transport.isEnabled());
}
