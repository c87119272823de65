#pragma once

#include "transport/MidiDeviceLayer.h"
#include "transport/windows/WinMidiCalls.h"

#include <deque>
#include <mutex>
#include <vector>

/**
    A winmm driver as a script, for the Windows output's logic on every platform. The
    device list is a table that the test can change at any time, or have changed at the
    moment of an open; each other call takes the next result queued for it (then its
    default), and every call is logged in order ("open 2", "close", "reset", "short 643c90",
    "prepare 5", "long f0...", "unprepare").

    A long message's buffer is marked done the way a driver does it, in the header, from
    the driver's side: on a later poll (pollsUntilDone), or before midiOutLongMsg returns, as
    the MIDI service does. The driver remembers buffers it has not marked done, and can be
    told to write into them later, as a driver that ignored the reset may. Any thread.
*/
class ScriptedWinMidiCalls final : public WinMidiCalls
{
public:
    struct Device
    {
        juce::String name;
        juce::String path; // empty: the driver gives none
        Result capsResult = noError; // midiOutGetDevCaps' answer; an error leaves a gap
    };

    static constexpr const char* synthName = "Microsoft GS Wavetable Synth";
    static constexpr const char* interfaceName = "USB MIDI Interface";
    static constexpr const char* interfacePath = "\\\\?\\USB#VID_0582&PID_0009&MI_01#7&2F3A0D1&0&0001#{6994AD04-93EF-11D0-A3CC-00A0C9223196}\\GLOBAL";
    static constexpr const char* pedalName = "Sofrex Vibrato MIDI 1";
    static constexpr const char* pedalPath = "\\\\?\\USB#VID_1209&PID_5F0A&MI_00#8&1C3B2E4&0&0000#{6994AD04-93EF-11D0-A3CC-00A0C9223196}\\GLOBAL";

    /** The synth (no path), a USB MIDI interface and the pedal, at ids 0, 1 and 2. */
    ScriptedWinMidiCalls();

    /** The pedal's identifier as the list gives it: its path in lower case. */
    static juce::String pedalIdentifier() { return juce::String (pedalPath).toLowerCase(); }

    unsigned numDevices() override;
    Result getName (unsigned deviceId, juce::String& name) override;
    Result getInterfacePath (unsigned deviceId, juce::String& path) override;
    Result open (unsigned deviceId, Handle& handle) override;
    Result close (Handle) override;
    Result reset (Handle) override;
    Result sendShort (Handle, juce::uint32 packed) override;
    Result prepare (Handle, LongMessage& message) override;
    Result sendLong (Handle, LongMessage& message) override;
    bool isDone (const LongMessage& message) override;
    Result unprepare (Handle, LongMessage& message) override;

    /** The device table now. */
    void setDevices (std::vector<Device> list);

    /** The names of the devices opened, in order, as the table had them at the moment. */
    juce::StringArray openedNames() const;

    juce::StringArray calls() const;
    int count (const juce::String& call) const;
    int numDonePolls() const;

    /** When each midiOutLongMsg call began, on the high-resolution millisecond counter, and its length. */
    std::vector<std::pair<double, size_t>> longSendStarts() const;

    /** Writes into the header of every buffer handed over and never marked done. */
    void writeIntoHeldBuffers();

    // The script; set it before the calls it is for, or under `lock`.
    std::vector<Device> devices;
    std::deque<std::vector<Device>> listsAtOpen; // each open first takes the next as the device table
    std::deque<Result> openResults, closeResults, resetResults, shortResults, prepareResults, longResults, unprepareResults;
    Result unprepareDefault = noError; // when its queue is empty
    int pollsUntilDone = 0; // polls answered "not done" after the send; negative: never done
    bool doneBeforeSendReturns = false; // as the MIDI service: the header is done when midiOutLongMsg returns
    int sendLongDelayMs = 0; // midiOutLongMsg blocks this long first...
    std::deque<int> longDelaysMs; // ...or, while these last, each call as long as the next of these
    juce::uint32 opensFromMs = 0; // on the millisecond counter: open answers MMSYSERR_ERROR before it

    mutable std::mutex lock; // guards the script, the log and the held buffers

private:
    Result next (const juce::String& call, std::deque<Result>& results, Result otherwise = noError);
    static void markDone (LongMessage& message);
    static bool markedDone (const LongMessage& message);

    juce::StringArray log, opened;
    std::vector<LongMessage*> held;
    std::vector<std::pair<double, size_t>> longStarts;
    int pollsLeft = -1;
    int donePolls = 0;
};

/** The outputs as the scripted driver lists them now, each opened as the Windows output opens it and with its socket as the Windows program reads it. */
std::unique_ptr<MidiDeviceLayer> scriptedWinmmLayer (std::shared_ptr<ScriptedWinMidiCalls> calls);
