#pragma once

#include "app/UploadFlow.h"
#include "protocol/UploadOutcome.h"
#include "transport/MidiInterfaceClass.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class BasicSysexProtocolClass;
class FirmwareBaseClass;
class MidiDeviceLayer;
class PortOpening;
class SimulatedPedal;

/**
    One pedal of several updated at once: its own transport on its own device, its own
    protocol thread and pacing, its own lock and flow. Nothing of it waits for another pedal,
    so one that fails, stalls or is busy elsewhere leaves the others as they are.
    Message thread, but for what the protocol's thread does inside.
*/
class BenchPedal final
{
public:
    using Port = MidiInterfaceClass::Port;

    /** How the pedal's update ended, as the summary and the record name it. */
    enum class Result
    {
        waiting, // not ended yet
        completed,
        busy, // another upload has the port; nothing was sent
        notOpened, // the port did not open; nothing was sent
        disconnected,
        stalled,
        stopped, // by a signal, after a whole message
        rejected // the simulated pedal did not accept the stream
    };

    /** Where the pedal says things on the way: what it reports, and the error output. */
    struct Voice
    {
        std::function<void (const juce::String&)> warn; // a warning or refusal, on the error output
    };

    BenchPedal (Port port, std::unique_ptr<MidiDeviceLayer> devices, FirmwareBaseClass& firmware, int numMessages, std::shared_ptr<SimulatedPedal> simulated, Voice voice);
    ~BenchPedal();

    /** Takes the port's lock, then chooses the port; false (the result set) when another upload has it. */
    bool beginOpening();

    /** Whether the port's choice has settled, or was never made. */
    bool isOpeningSettled() const;

    /** Starts the pass once the port is open; false (the result set) when it could not. */
    bool start();

    /** Asks the pass to stop after the message going out. */
    void stop();

    /** Reads the pass's outcome; once its thread has ended, settles the result. True while it runs. */
    bool poll();

    const Port& getPort() const noexcept { return port; }

    /** Where the pedal is plugged in, or its port's name where that is not known: the record's and the JSON's "socket". */
    juce::String getSocketOrName() const { return port.socket.isNotEmpty() ? port.socket : port.name; }
    Result getResult() const noexcept { return result; }
    UploadOutcome getOutcome() const;
    int getNumMessages() const noexcept { return numMessages; }
    double getSeconds() const;
    juce::Time getStartTime() const noexcept { return startTime; }
    juce::Time getEndTime() const noexcept { return endTime; }

    /** "completed", "disconnected after message 59 of 399"...: the result in a few words. */
    juce::String describeResult() const;

    /** The result's name in the record: "completed", "busy", "disconnected"... */
    static juce::String nameOf (Result result);

private:
    class Face;
    void end (Result ending);
    Result resultOf (const UploadOutcome& outcome) const;

    const Port port;
    std::unique_ptr<MidiInterfaceClass> transport;
    std::unique_ptr<BasicSysexProtocolClass> protocol;
    std::unique_ptr<Face> face;
    std::unique_ptr<UploadFlow> flow;
    std::unique_ptr<PortOpening> opening;
    std::shared_ptr<SimulatedPedal> simulated; // null for a real pedal
    const int numMessages;
    bool stopAsked = false;
    Result result = Result::waiting;
    juce::Time startTime, endTime;
    double startMs = 0.0, endMs = 0.0; // on the high-resolution counter

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BenchPedal)
};
