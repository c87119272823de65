#pragma once

#include "BenchBlock.h"
#include "BenchPedal.h"
#include "BenchReport.h"
#include "ConsoleStreams.h"
#include "UpdateLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SimulatedPedal;

/**
    `firmflow upload --port A --port B ...` and `firmflow upload --all`: several pedals updated
    at once with one image, each by a BenchPedal of its own, then a summary a pedal.
    Main thread, running the message loop while the protocol threads stream.
*/
class BenchUploadCommand final
{
public:
    struct Options
    {
        juce::StringArray ports; // as --port gives them; empty with all
        bool all = false; // every port whose name holds the pedal's name
        juce::String firmwarePath; // empty for the built-in image
        bool simulate = false;
        juce::String logPath; // the record's file; empty for none
        bool json = false; // one JSON object a line on the output, the human lines on the error output
    };

    /** The devices each pedal's transport gets, made anew for each. */
    using Devices = std::function<std::unique_ptr<MidiDeviceLayer>()>;

    /** The system's devices, with --simulate the simulated pedals after them (FIRMFLOW_SIMULATED_PEDALS of them, 1 unless set). */
    explicit BenchUploadCommand (Options options);

    /** These devices, among which these simulated pedals (pedal k behind SimulatedPedalDeviceLayer::identifierOf (k)). */
    BenchUploadCommand (Options options, Devices devices, std::vector<std::shared_ptr<SimulatedPedal>> simulatedPedals);

    /** The exit status: 0 every pedal completed, 1 any failed (or --all found none), 2 a usage error, 130, 143, 129 stopped by a signal. */
    int run (const ConsoleStreams& console);

    /** A pedal's row of the summary, kept after the pedal itself is gone. */
    struct SummaryRow
    {
        juce::String name, socket, result, messages, seconds;
        bool completed = false;
    };

    static SummaryRow summaryRowOf (const BenchPedal& pedal);

    /** The summary: a row a pedal (name, socket, result, messages, seconds) and a total line. */
    static juce::String summaryOf (const std::vector<std::unique_ptr<BenchPedal>>& pedals, double seconds);
    static juce::String summaryOf (const std::vector<SummaryRow>& pedals, double seconds);

    /** The record file opened for appending, or null with the reason said as `command: ...`. */
    static std::unique_ptr<UpdateLog> openRecord (const juce::String& path, const char* command, const ConsoleStreams& console);

    /** The record's columns that are the same for every pedal of one image. */
    static UpdateLog::Row rowBase (const FirmwareBaseClass& firmware);

    /** A pedal's whole row of the record. */
    static UpdateLog::Row rowFor (const BenchPedal& pedal, UpdateLog::Row row);

    /** The simulated pedals --simulate offers: FIRMFLOW_SIMULATED_PEDALS of them, 1 unless set; none without it. */
    static std::vector<std::shared_ptr<SimulatedPedal>> simulatedPedalsAsked (bool simulate);

    /** The simulated pedal behind a port, or null for another device's. */
    static std::shared_ptr<SimulatedPedal> simulatedPedalAt (const BenchPedal::Port& port, const std::vector<std::shared_ptr<SimulatedPedal>>& pedals);

    /** Whether a port of this name is a pedal for --all. */
    static bool isPedalPort (const juce::String& portName, bool simulate);

private:
    using Port = BenchPedal::Port;

    /** Writes a pedal's row to the record, when there is one; false when it could not. */
    using Record = std::function<bool (const BenchPedal&)>;

    std::optional<int> choosePorts (const std::vector<Port>& ports, std::vector<Port>& chosen, const ConsoleStreams& console) const;

    /** block: the block of bars on a terminal; null for the lines of the events. */
    int stream (std::vector<std::unique_ptr<BenchPedal>>& pedals, const Record& record, const BenchReport::Image& image, BenchBlock* block, const ConsoleStreams& console) const;

    const Options options;
    const Devices devices;
    const std::vector<std::shared_ptr<SimulatedPedal>> simulatedPedals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BenchUploadCommand)
};
