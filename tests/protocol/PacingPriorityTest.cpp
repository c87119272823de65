#include "protocol/PacingPriority.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#if JUCE_LINUX
    #include <sched.h>
#endif

// Uploads side by side share one message thread: it must stay raised while any of them streams,
// and get back what it had once the last has ended.

#if JUCE_LINUX
namespace
{
/** A thread that stands in for the message thread: it only waits, so that its scheduling can be read. */
class StandInMessageThread
{
public:
    StandInMessageThread()
        : thread ([this]
                  {
                      id.set_value (PacingPriority::thisThreadId());
                      released.get_future().wait();
                  })
    {
        tid = id.get_future().get();
    }

    ~StandInMessageThread()
    {
        released.set_value();
        thread.join();
    }

    int policy() const { return sched_getscheduler ((pid_t) tid) & ~SCHED_RESET_ON_FORK; }

    juce::int64 tid = 0;

private:
    std::promise<juce::int64> id;
    std::promise<void> released;
    std::thread thread;
};

/** An upload's thread that holds a PacingPriority naming the message thread until it is told to end. */
class PacingThread
{
public:
    explicit PacingThread (juce::int64 messageThread)
        : thread ([this, messageThread]
                  {
                      const PacingPriority raised (messageThread);
                      realtime.set_value (raised.isRealtime());
                      ending.get_future().wait();
                  })
    {
        isRealtime = realtime.get_future().get();
    }

    void end()
    {
        ending.set_value();
        thread.join();
    }

    bool isRealtime = false;

private:
    std::promise<bool> realtime;
    std::promise<void> ending;
    std::thread thread;
};
} // namespace

TEST (PacingPriority, TheMessageThreadStaysRaisedUntilTheLastUploadBesideOthersHasEnded)
{
    StandInMessageThread messageThread;
    const auto before = messageThread.policy();

    PacingThread first (messageThread.tid);

    if (! first.isRealtime)
    {
        first.end();
        GTEST_SKIP() << "this account may not raise a thread to a real-time priority";
    }

    const auto raised = messageThread.policy();
    EXPECT_NE (raised, before);

    PacingThread second (messageThread.tid);
    first.end();
    EXPECT_EQ (messageThread.policy(), raised) << "the message thread was lowered while an upload still streamed";

    second.end();
    EXPECT_EQ (messageThread.policy(), before);

    // A later upload raises it again from what it had, and gives it back as it found it.
    PacingThread third (messageThread.tid);
    EXPECT_EQ (messageThread.policy(), raised);
    third.end();
    EXPECT_EQ (messageThread.policy(), before);
}
#endif
