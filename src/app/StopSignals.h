#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <csignal>
#include <functional>

/**
    Ctrl-C, SIGTERM and SIGHUP as a request to stop an upload after the message going out:
    while it lives they are only noted, and looked at between messages. A signal ignored at
    start stays ignored, so main() notes the dispositions first (noteDispositionsAtStart).
    Construction, destruction and watch() on the main thread; received() on any thread.
*/
class StopSignals final : private juce::Timer
{
public:
    StopSignals();
    ~StopSignals() override;

    /** The stop signal that came while an object lived, 0 while none did. Any thread. */
    static int received() noexcept;

    /** How many stop signals have come while an object lived: a second may ask for more than the first. Any thread. */
    static int count() noexcept;

    /** Calls onStop on the message thread, once, after a stop signal has come. */
    void watch (std::function<void (int signalNumber)> onStop);

    /** Notes which stop signals were ignored when the program started; first thing in main(). */
    static void noteDispositionsAtStart();

    /** As shells report a program a signal ended: 130 for Ctrl-C, 143 for SIGTERM, 129 for SIGHUP. */
    static int exitStatusFor (int signalNumber) noexcept;

    /** How the stop is told: "interrupted" for Ctrl-C, "stopped by SIGTERM", "stopped by SIGHUP". */
    static juce::String describe (int signalNumber);

    /** "stopped by SIGTERM after 12 of 399 messages. The update is incomplete: ..." */
    static juce::String describeStopAfter (int signalNumber, int messagesSent, int numMessages);

#ifdef SIGHUP
    static constexpr std::array<int, 3> stopSignals { SIGINT, SIGTERM, SIGHUP };
#else
    static constexpr std::array<int, 2> stopSignals { SIGINT, SIGTERM };
#endif

    static constexpr int watchIntervalMs = 20;

private:
    void timerCallback() override;

    using Handler = void (*) (int);
    std::array<Handler, stopSignals.size()> previous {};
#ifdef SIGPIPE
    Handler previousPipeHandler = nullptr;
#endif
    std::function<void (int)> onStopSignal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StopSignals)
};
