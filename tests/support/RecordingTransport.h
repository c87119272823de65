#pragma once

#include "transport/InterfaceBaseClass.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

/**
    A transport for tests: records every Tx with its bytes, where they came from and
    when (a high-resolution clock), and every change of its enablement, in one
    sequence of events.
*/
class RecordingTransport final : public InterfaceBaseClass
{
public:
    using Clock = std::chrono::steady_clock;

    struct Event
    {
        enum class Kind { tx, enabled, disabled };

        Event (Kind k, Clock::time_point t) : kind (k), time (t) {}

        Kind kind;
        Clock::time_point time;
        const void* pointer = nullptr;         // tx: what the caller handed over
        std::vector<juce::uint8> bytes;        // tx: a copy of them
        bool enabledAtTx = true;               // tx: the component's enablement then
    };

    RecordingTransport() = default;

    juce::uint32 Rx (void*, unsigned long) override { return 0; }
    juce::int32 Tx (void* bytes, unsigned long numBytes) override;
    bool IsConnected() override { return connected; }
    int getHeight() override { return 50; }
    void setOutputDevice (int) override {}
    void setInputDevice (int) override {}
    void resized() override {}
    void enablementChanged() override;

    /** Once that many Tx were taken, every further Tx is refused (txDeviceLost) and not recorded, like a pedal pulled out. */
    void refuseAfter (size_t takenCount);

    /** The Tx calls refused so far. */
    size_t refusedCount() const;

    /** True while a Tx duration is set: the message then counts as taken when Tx begins. */
    bool txWaitsUntilTaken() override;

    /** Every Tx after this takes that long before it returns, like a driver that blocks. */
    void setTxDuration (std::chrono::milliseconds duration);

    /**
        Every other Tx after this (the first, the third, ...) is held up that long before it takes
        the message and returns, like a sending thread pre-empted on its way into a hand-over that
        itself returns at once. The Tx is recorded when the message is taken.
    */
    void setHoldUpBeforeTaking (std::chrono::milliseconds duration);

    std::vector<Event> events() const;
    std::vector<Event> transmissions() const;
    size_t txCount() const;

    /** Waits up to timeout for at least count Tx calls; true if they came. */
    bool waitForTxCount (size_t count, std::chrono::milliseconds timeout) const;

    bool connected = true;

private:
    void record (Event event);

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<Event> log;
    size_t numTx = 0;
    size_t refuseAfterCount = SIZE_MAX;
    size_t numRefused = 0;
    bool isEnabledNow = true;
    std::chrono::milliseconds txDuration { 0 };
    std::chrono::milliseconds holdUp { 0 };
    size_t holdUpCalls = 0; // Tx calls since the hold-up was set
};
