#include "protocol/ProgressClass.h"
#include "support/MessageLoop.h"
#include "support/ProgressRecorder.h"

#include <gtest/gtest.h>

namespace
{
int owner = 0; // something for the progress to name

class ProgressOnThread final : public juce::Thread
{
public:
    ProgressOnThread (ProgressClass& p, double v) : juce::Thread ("progress setter"), progress (p), value (v) {}
    void run() override { progress.setProgress (value); }

    ProgressClass& progress;
    double value;
};
} // namespace

TEST (Progress, StoresHundredthsRoundedHalfToEven)
{
    struct Case
    {
        double in, stored;
    };

    for (auto c : { Case { 0.125, 0.12 }, Case { 0.375, 0.38 }, Case { 0.004, 0.0 }, Case { 0.9974, 1.0 },
                    Case { 0.505, 0.5 }, Case { 0.42, 0.42 }, Case { 9.0 / 237821.0, 0.0 } })
    {
        ProgressClass progress;
        progress.setProgress (0.77);
        progress.setProgress (c.in);
        EXPECT_DOUBLE_EQ (progress.getProgress(), c.stored) << c.in;
    }
}

TEST (Progress, BroadcastsSynchronouslyOnlyWhenTheStoredHundredthChanges)
{
    ProgressRecorder recorder; // outlives the progress
    ProgressClass progress (&owner);
    recorder.listenTo (progress);

    progress.setProgress (0.004); // still 0.00: nothing
    EXPECT_EQ (recorder.count(), 0u);

    progress.setProgress (0.9974);
    ASSERT_EQ (recorder.count(), 1u); // delivered before setProgress returned
    EXPECT_EQ (recorder.calls()[0].changedObject, &owner);
    EXPECT_DOUBLE_EQ (recorder.calls()[0].progress, 1.0);

    progress.setProgress (1.0);
    progress.setProgress (0.996);
    EXPECT_EQ (recorder.count(), 1u);

    pumpMessages();
    EXPECT_EQ (recorder.count(), 1u); // and nothing queued for later
}

TEST (Progress, ProgressFromAnotherThreadRunsListenersThereUnderTheMessageManagerLock)
{
    ProgressRecorder recorder; // outlives the progress
    ProgressClass progress (&owner);
    recorder.listenTo (progress);
    ProgressOnThread setter (progress, 0.5);

    setter.startThread();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return recorder.count() == 1; }));
    setter.stopThread (1000);

    EXPECT_FALSE (recorder.calls()[0].onMessageThread);
    EXPECT_TRUE (recorder.calls()[0].holdingLock);
    EXPECT_DOUBLE_EQ (recorder.calls()[0].progress, 0.5);
}

TEST (Progress, AThreadAskedToExitGivesUpTheLockAndSendsNothing)
{
    ProgressRecorder recorder; // outlives the progress
    ProgressClass progress (&owner);
    recorder.listenTo (progress);
    ProgressOnThread setter (progress, 0.5);

    // The message thread does not dispatch while it sleeps and then waits in stopThread,
    // so the setter can only get the lock by giving up when it is told to exit.
    setter.startThread();
    juce::Thread::sleep (100);

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (setter.stopThread (2000));
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 1000u);

    pumpMessages();
    EXPECT_EQ (recorder.count(), 0u);
    EXPECT_DOUBLE_EQ (progress.getProgress(), 0.5);
}

TEST (Progress, TextMessagesAreAsynchronousCoalesceAndSkipTheTextShownAlready)
{
    ProgressRecorder recorder; // outlives the progress
    ProgressClass progress (&owner);
    recorder.listenTo (progress);

    progress.setProgressText ("Uploading firmware");
    EXPECT_EQ (recorder.count(), 0u); // not before the message loop runs
    pumpMessages();
    ASSERT_EQ (recorder.count(), 1u);
    EXPECT_TRUE (recorder.calls()[0].onMessageThread);
    EXPECT_EQ (recorder.calls()[0].changedObject, &owner);

    // The text shown already, set again once its message has been delivered: nothing is sent.
    // (Set twice before delivery, the pending message would hide a second one either way.)
    progress.setProgressText ("Uploading firmware");
    pumpMessages();
    ASSERT_EQ (recorder.count(), 1u);

    progress.setProgressText ("a");
    progress.setProgressText ("b");
    pumpMessages();
    ASSERT_EQ (recorder.count(), 2u); // two texts before delivery: one message, the later text
    EXPECT_EQ (recorder.calls()[1].text, "b");

    progress.setProgressText ("B");
    pumpMessages();
    EXPECT_EQ (recorder.count(), 3u); // the comparison is case-sensitive
}

TEST (Progress, MessagesNameTheirSourceAndAnAsyncMessageKeepsTheFirstName)
{
    struct Announcer final : public ProgressClass
    {
        void announce (void* object) { sendChangeMessage (object); }
    };

    ProgressRecorder recorder;
    Announcer progress;
    recorder.listenTo (progress);
    int member = 0;

    progress.setProgress (0.3);
    progress.announce (&member);
    progress.announce (&owner);
    pumpMessages();

    ASSERT_EQ (recorder.count(), 2u);
    EXPECT_EQ (recorder.calls()[0].changedObject, nullptr); // no source set
    EXPECT_EQ (recorder.calls()[1].changedObject, &member);
}
