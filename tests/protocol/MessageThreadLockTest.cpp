#include "protocol/BasicSysexProtocolClass.h"
#include "protocol/MessageThreadLock.h"
#include "support/BytesFirmware.h"
#include "support/MessageLoop.h"
#include "support/RecordingTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
enum class QuitComes
{
    beforeTheUpload,
    whileTheThreadWaitsForTheLock,
};

/**
    Runs in a process of its own, because the toolkit never takes a quit back. Exits with 0
    when the upload thread ended by itself soon, having handed over no more than the one
    message it may have had the lock for; with 1 when it was still going (spinning on a
    lock the message thread can no longer grant).
*/
[[noreturn]] void uploadMeetsAQuit (QuitComes when)
{
    RecordingTransport transport;
    BytesFirmware firmware { SysexImages::image ({ 3, 3, 3 }) };
    BasicSysexProtocolClass protocol (&transport, &firmware);
    auto* messageManager = juce::MessageManager::getInstance();

    if (when == QuitComes::beforeTheUpload)
        messageManager->stopDispatchLoop();

    protocol.Upload();

    if (when == QuitComes::whileTheThreadWaitsForTheLock)
    {
        // The thread's request for the lock, if it has asked yet, lies in the queue before the
        // quit; either way the loop delivers both and ends, as the application's does.
        messageManager->stopDispatchLoop();
        messageManager->runDispatchLoopUntil (1000);
    }

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds (10);

    while (protocol.isThreadRunning() && Clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    const auto endedByItself = ! protocol.isThreadRunning() && transport.txCount() <= 1;
    std::_Exit (endedByItself ? 0 : 1);
}
} // namespace

TEST (MessageThreadLock, TheUploadThreadStopsAskingForTheLockOnceAQuitIsUnderWay)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const auto when : { QuitComes::beforeTheUpload, QuitComes::whileTheThreadWaitsForTheLock })
    {
        SCOPED_TRACE (when == QuitComes::beforeTheUpload ? "quit before the upload" : "quit while the thread waits for the lock");
        EXPECT_EXIT (uploadMeetsAQuit (when), testing::ExitedWithCode (0), "");
    }
}

TEST (MessageThreadLock, TheMessageThreadHasItWithoutAskingAndAnotherThreadGetsItWhileTheLoopRuns)
{
    EXPECT_FALSE (MessageThreadLock::quitIsUnderWay());

    {
        const MessageThreadLock onTheMessageThread (nullptr);
        EXPECT_TRUE (onTheMessageThread.lockWasGained());
    }

    std::atomic<int> gained { -1 };
    std::thread other ([&]
                       {
                           const MessageThreadLock lock (nullptr);
                           gained = lock.lockWasGained() && juce::MessageManager::existsAndIsLockedByCurrentThread() ? 1 : 0;
                       });

    const auto answered = pumpMessagesUntil ([&] { return gained.load() != -1; });
    other.join();
    ASSERT_TRUE (answered);
    EXPECT_EQ (gained.load(), 1);
}
