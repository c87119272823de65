#include "StopSignals.h"

#include "app/commands/CommandLine.h"

namespace
{
// Read on the upload's threads while a handler may write it: a plain sig_atomic_t shared
// between threads would be a data race, a lock-free atomic is safe in a handler too.
std::atomic<int> stopSignal { 0 }; // the stop signal that came; 0 while none did
std::atomic<int> stopCount { 0 }; // how many came
static_assert (std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

// Set once in main() before any thread starts, read later on the main thread.
std::array<bool, StopSignals::stopSignals.size()> ignoredAtStart {};

// Declared before it is defined: with C linkage the handler is visible outside this file.
extern "C" void noteStopSignal (int);

extern "C" void noteStopSignal (int signalNumber)
{
#if JUCE_WINDOWS
    // Windows puts the default handler back before it calls this one: a second Ctrl-C would
    // end the program at once, between the bytes of a message.
    std::signal (signalNumber, noteStopSignal);
#endif
    stopSignal.store (signalNumber);
    stopCount.fetch_add (1);
}

using Handler = void (*) (int);

#if JUCE_WINDOWS
/** The handler as it stands, left in place. */
Handler currentHandler (int signalNumber)
{
    const auto current = std::signal (signalNumber, SIG_DFL);
    std::signal (signalNumber, current);
    return current;
}

Handler install (int signalNumber, Handler handler)
{
    return std::signal (signalNumber, handler);
}
#else
/** The handler as it stands, left in place. */
Handler currentHandler (int signalNumber)
{
    struct sigaction current
    {
    };
    sigaction (signalNumber, nullptr, &current);
    return current.sa_handler;
}

/** With SA_RESTART, as std::signal installs on glibc: a read or write the signal meets goes on. */
Handler install (int signalNumber, Handler handler)
{
    struct sigaction action
    {
    }, previous {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (signalNumber, &action, &previous);
    return previous.sa_handler;
}
#endif
} // namespace

StopSignals::StopSignals()
{
    stopSignal.store (0);
    stopCount.store (0);

    for (size_t i = 0; i < stopSignals.size(); ++i)
    {
        const auto signalNumber = stopSignals[i];

        if (ignoredAtStart[i] || currentHandler (signalNumber) == SIG_IGN)
        {
            // The toolkit may have put its own handler in place since: ignored it stays.
            previous[i] = install (signalNumber, SIG_IGN);
            continue;
        }

        previous[i] = install (signalNumber, noteStopSignal);
    }

#ifdef SIGPIPE
    previousPipeHandler = install (SIGPIPE, SIG_IGN);
#endif
}

StopSignals::~StopSignals()
{
    stopTimer();

    for (size_t i = 0; i < stopSignals.size(); ++i)
        install (stopSignals[i], previous[i]);

#ifdef SIGPIPE
    install (SIGPIPE, previousPipeHandler);
#endif
}

int StopSignals::received() noexcept
{
    return stopSignal.load();
}

int StopSignals::count() noexcept
{
    return stopCount.load();
}

void StopSignals::watch (std::function<void (int)> onStop)
{
    onStopSignal = std::move (onStop);
    startTimer (watchIntervalMs);
}

void StopSignals::timerCallback()
{
    if (const auto signalNumber = received(); signalNumber != 0)
    {
        stopTimer();

        if (onStopSignal != nullptr)
            onStopSignal (signalNumber);
    }
}

void StopSignals::noteDispositionsAtStart()
{
    for (size_t i = 0; i < stopSignals.size(); ++i)
        ignoredAtStart[i] = currentHandler (stopSignals[i]) == SIG_IGN;
}

int StopSignals::exitStatusFor (int signalNumber) noexcept
{
    return CommandLine::exitSignalBase + signalNumber;
}

juce::String StopSignals::describe (int signalNumber)
{
    if (signalNumber == SIGTERM)
        return "stopped by SIGTERM";

#ifdef SIGHUP
    if (signalNumber == SIGHUP)
        return "stopped by SIGHUP";
#endif

    return "interrupted";
}

juce::String StopSignals::describeStopAfter (int signalNumber, int messagesSent, int numMessages)
{
    return describe (signalNumber) + " after " + juce::String (messagesSent) + " of " + juce::String (numMessages) + " messages. "
           + "The update is incomplete: the pedal must be updated again before it is used.";
}
