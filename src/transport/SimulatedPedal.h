#pragma once

#include "firmware/PedalSysexFormat.h"

#include <juce_core/juce_core.h>

#include <chrono>

/**
    A model of the pedal's receiving side in update mode, for trying an upload without
    a pedal. It checks every message the way the pedal takes it and keeps a verdict:
    the image accepted, or the first fault with the message number and the reason.

    What it checks, message by message:
      - framing: 0xF0 first, 0xF7 last, nothing but 7-bit bytes between;
      - the header: the manufacturer id, then 0x00 0x6A; the pedal learns the id from the
        opening message and requires the same id on every later message, so it accepts
        whatever id the image was built with (a maker's own image included);
      - the commands and their order: opening, data blocks, closing;
      - the data blocks: numbered 0, 1, 2, ... with the same block count in each, all
        of them before the closing message;
      - pacing: each message arrives no earlier than the previous message's
        length / 3 + 10 ms (integer division), less 1 ms for the sender's millisecond
        ticks, after the previous one.

    A fault is kept until reset(); later messages are ignored. After an accepted image a
    new opening message starts a new transfer, as a pedal put into update mode again.

    receive() runs on whichever thread sends (the protocol thread); getVerdict() on any
    thread. One lock guards the whole state.
*/
class SimulatedPedal final
{
public:
    using Clock = std::chrono::steady_clock;

    /** What the pedal made of the stream so far. */
    struct Verdict
    {
        enum class State
        {
            waiting, // nothing received since the last reset
            receiving, // an opening message came, the closing message has not
            accepted, // a whole image came in order and in time
            rejected // a fault; the transfer is over
        };

        State state = State::waiting;
        int messages = 0; // messages received in this transfer
        int blocks = 0; // data blocks taken
        std::size_t payloadBytes = 0;
        double milliseconds = 0.0; // from the opening message to the latest message taken
        int faultMessage = 0; // rejected: the message at fault, counted from 1
        juce::String reason; // rejected: what was wrong, in plain words

        bool isAccepted() const noexcept { return state == State::accepted; }

        /** One line for a person, e.g. "accepted: 397 blocks, 203264 payload bytes in 83.1 s". */
        juce::String describe() const;
    };

    SimulatedPedal() = default;

    /** Takes one message as it arrives at the given time. */
    void receive (const juce::uint8* bytes, std::size_t numBytes, Clock::time_point arrival);

    /** Takes one message arriving now. */
    void receive (const juce::uint8* bytes, std::size_t numBytes) { receive (bytes, numBytes, Clock::now()); }

    Verdict getVerdict() const;

    /** Back to waiting for an opening message, with no verdict. */
    void reset();

    /**
        The cable, for trying what a lost pedal does: an unplugged pedal is gone from the
        device list and takes no message. unplugAfter makes it go away by itself right after
        it has taken that many more messages (0: never). Any thread.
    */
    void unplug();
    void plugIn();
    bool isPlugged() const;
    void unplugAfter (int messages);

    /**
        A pedal just restarted in its update mode: listed at once, but it can be opened only
        once this many ms have passed from now (0: at once). Any thread.
    */
    void opensOnlyAfter (int milliseconds);
    bool canBeOpened() const;

    /**
        Other programs connected to the pedal's port, as a sequencer that sends its clock to every
        output would be: an upload then cannot have the port alone. Empty by default. Any thread.
    */
    void connectOtherPrograms (const juce::StringArray& programNames);
    juce::StringArray getOtherPrograms() const;

    /** The shortest gap, in ms, allowed after a message of this length. */
    static double minimumGapMs (std::size_t previousLength) noexcept;

private:
    /** Checks one message against the transfer so far; an empty result means it was taken. */
    juce::String take (const juce::uint8* bytes, std::size_t numBytes, Clock::time_point arrival);
    juce::String takeData (const juce::uint8* bytes);

    static constexpr double senderTickToleranceMs = 1.0;

    mutable juce::CriticalSection lock;
    Verdict verdict;
    PedalSysexFormat::ManufacturerId manufacturerId {};
    int blockCount = 0;
    Clock::time_point openingTime, previousTime;
    std::size_t previousLength = 0;
    bool plugged = true;
    int messagesUntilUnplugged = 0; // 0: stays plugged in
    juce::uint32 opensFromMs = 0; // on the millisecond counter; 0: at once
    juce::StringArray otherPrograms;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatedPedal)
};
