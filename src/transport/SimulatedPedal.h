#pragma once

#include "firmware/PedalSysexFormat.h"

#include <juce_core/juce_core.h>

#include <chrono>

/**
    A model of the pedal's receiving side in update mode: checks every message as the pedal
    takes it (framing, header, order, data blocks, pacing) and keeps a verdict, the image
    accepted or the first fault; the rules are in docs/ARCHITECTURE.md, "Notes by class".
    receive() on the sending thread (the protocol thread); getVerdict() on any thread.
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
