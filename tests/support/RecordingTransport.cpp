/*
 * Logs transmissions and enablement changes with their times, and can refuse, delay or prolong a
 * transmission on request. One mutex guards the log, the counters and the settings, and each new
 * entry wakes the threads in waitForTxCount(). Sleeps happen with the mutex released, so other
 * threads can read the log or change the settings meanwhile.
 */
#include "RecordingTransport.h"

#include <thread>

juce::int32 RecordingTransport::Tx (void* bytes, unsigned long numBytes)
{
    std::chrono::milliseconds heldUp { 0 };
    {
        const std::lock_guard<std::mutex> guard (lock);

        // Only recorded transmissions raise numTx: after refuseAfter (2), two are taken and a
        // third is refused without entering the log.
        if (numTx >= refuseAfterCount)
        {
            ++numRefused;
            return txDeviceLost;
        }

        // The counter advances only while a hold-up is set, and its even values are delayed: the
        // first call, the third, and so on.
        if (holdUp.count() > 0 && holdUpCalls++ % 2 == 0)
            heldUp = holdUp;
    }

    if (heldUp.count() > 0)
        std::this_thread::sleep_for (heldUp);

    Event event (Event::Kind::tx, Clock::now());
    event.pointer = bytes;
    event.bytes.assign ((const juce::uint8*) bytes, (const juce::uint8*) bytes + numBytes);

    std::chrono::milliseconds duration;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Read after the hold-up, so a change of enablement during that wait shows in the event.
        event.enabledAtTx = isEnabledNow;
        duration = txDuration;
    }

    // Logged before the sleep below, so a waiting test wakes while this transmission is still in
    // progress.
    record (std::move (event));

    if (duration.count() > 0)
        std::this_thread::sleep_for (duration);

    return 0;
}

void RecordingTransport::enablementChanged()
{
    // Called on whichever thread changed the enablement, under the message-manager lock.
    const auto enabled = isEnabled();
    {
        const std::lock_guard<std::mutex> guard (lock);
        isEnabledNow = enabled;
    }
    record (Event (enabled ? Event::Kind::enabled : Event::Kind::disabled, Clock::now()));
}

void RecordingTransport::refuseAfter (size_t takenCount)
{
    const std::lock_guard<std::mutex> guard (lock);
    refuseAfterCount = takenCount;
}

size_t RecordingTransport::refusedCount() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return numRefused;
}

bool RecordingTransport::txWaitsUntilTaken()
{
    const std::lock_guard<std::mutex> guard (lock);
    return txDuration.count() > 0;
}

void RecordingTransport::setTxDuration (std::chrono::milliseconds duration)
{
    const std::lock_guard<std::mutex> guard (lock);
    txDuration = duration;
}

void RecordingTransport::setHoldUpBeforeTaking (std::chrono::milliseconds duration)
{
    const std::lock_guard<std::mutex> guard (lock);
    holdUp = duration;
    // Starts the alternation anew, so the next call is one that is held up.
    holdUpCalls = 0;
}

// Takes the mutex itself, so callers must not hold it. The count and the log entry change under
// one lock and therefore agree for any reader.
void RecordingTransport::record (Event event)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (event.kind == Event::Kind::tx)
            ++numTx;

        log.push_back (std::move (event));
    }
    changed.notify_all();
}

std::vector<RecordingTransport::Event> RecordingTransport::events() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return log;
}

std::vector<RecordingTransport::Event> RecordingTransport::transmissions() const
{
    std::vector<Event> result;

    for (auto& event : events())
        if (event.kind == Event::Kind::tx)
            result.push_back (event);

    return result;
}

size_t RecordingTransport::txCount() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return numTx;
}

bool RecordingTransport::waitForTxCount (size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard (lock);
    // The condition is tested before waiting, so a count already reached returns true at once; on
    // time-out the result is whether it holds by then.
    return changed.wait_for (guard, timeout, [&] { return numTx >= count; });
}
