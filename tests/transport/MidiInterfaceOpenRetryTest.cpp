#include "support/MessageLoop.h"
#include "support/ScriptedWinMidiCalls.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

// A port listed a moment before it can be opened (a pedal just restarted in its update mode,
// as Windows 11's MIDI service lists it) is tried again for a while before the choice stays
// unconnected: played by the scripted winmm driver, whose pedal answers MMSYSERR_ERROR to
// midiOutOpen until its time has come.

namespace
{
/** Counts the transport's broadcasts. */
struct BroadcastCounter final : public juce::ChangeListener
{
    explicit BroadcastCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~BroadcastCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

constexpr int pedalItem = 3;
} // namespace

TEST (MidiInterfaceOpenRetry, IsEvery250MsForUpTo5Seconds)
{
    const MidiInterfaceClass::OpenRetry retry;
    EXPECT_EQ (retry.everyMs, 250);
    EXPECT_EQ (retry.forMs, 5000);
}

TEST (MidiInterfaceOpenRetry, APortThatOpensLateIsConnectedThenAndOneThatNeverOpensIsGivenUp)
{
    struct Case
    {
        const char* name;
        int opensAfterMs; // negative: never
        MidiInterfaceClass::OpenRetry retry;
        bool opens;
    };

    // The port that never opens is tried at a faster pace, so that the case takes half a second.
    const Case cases[] = {
        { "opens after 1 s", 1000, {}, true },
        { "never opens", -1, { 50, 500 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedWinMidiCalls>();
        const auto start = juce::Time::getMillisecondCounter();
        calls->opensFromMs = start + (juce::uint32) (c.opensAfterMs >= 0 ? c.opensAfterMs : 3600 * 1000);

        MidiInterfaceClass transport (true, false, scriptedWinmmLayer (calls));
        transport.setOpenRetry (c.retry);
        BroadcastCounter broadcasts (transport);

        transport.setOutputDevice (pedalItem);
        EXPECT_FALSE (transport.IsConnected());
        EXPECT_TRUE (transport.isRetryingOutputOpen());

        // The choice's own broadcasts arrive first.
        pumpMessages (20);
        const auto broadcastsOfTheChoice = broadcasts.count;

        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! transport.isRetryingOutputOpen(); }, c.retry.forMs + 3000));
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);
        pumpMessages();

        EXPECT_EQ (transport.IsConnected(), c.opens);

        if (c.opens)
        {
            EXPECT_GE (elapsed, c.opensAfterMs);
            EXPECT_LT (elapsed, c.opensAfterMs + c.retry.everyMs + 1000);
            EXPECT_EQ (calls->openedNames(), juce::StringArray { ScriptedWinMidiCalls::pedalName });
            EXPECT_GT (broadcasts.count, broadcastsOfTheChoice) << "the broadcast that tells the window the port is open";
        }
        else
        {
            EXPECT_GE (elapsed, c.retry.forMs);
            EXPECT_LT (elapsed, c.retry.forMs + 2000);
            // Every 50 ms for 500 ms: about ten tries, at least half of them on a busy machine.
            EXPECT_GE (calls->count ("open"), 1 + c.retry.forMs / c.retry.everyMs / 2);
            EXPECT_LE (calls->count ("open"), 2 + c.retry.forMs / c.retry.everyMs + 1);
            EXPECT_EQ (broadcasts.count, broadcastsOfTheChoice) << "nothing changed";
        }
    }
}

TEST (MidiInterfaceOpenRetry, EndsWhenTheUserChoosesSomethingElseOrThePortLeavesTheList)
{
    for (const bool byTheUser : { true, false })
    {
        SCOPED_TRACE (byTheUser ? "(Disconnected) chosen" : "the pedal gone from the list");
        auto calls = std::make_shared<ScriptedWinMidiCalls>();
        calls->opensFromMs = juce::Time::getMillisecondCounter() + 3600 * 1000;
        MidiInterfaceClass transport (true, false, scriptedWinmmLayer (calls));
        transport.setOpenRetry ({ 20, 5000 });

        transport.setOutputDevice (pedalItem);
        pumpMessages();
        ASSERT_TRUE (transport.isRetryingOutputOpen());

        if (byTheUser)
        {
            transport.setOutputDevice (4); // "(Disconnected)" after three devices
        }
        else
        {
            calls->setDevices ({ { ScriptedWinMidiCalls::synthName, {} }, { ScriptedWinMidiCalls::interfaceName, ScriptedWinMidiCalls::interfacePath } });
            transport.refreshOutputDevices();
        }

        EXPECT_FALSE (transport.isRetryingOutputOpen());
        const auto tries = calls->count ("open");
        pumpMessages (200);
        EXPECT_EQ (calls->count ("open"), tries) << "not tried again";
        EXPECT_FALSE (transport.IsConnected());
    }
}
