#pragma once

#include "BenchBlock.h"
#include "BenchPedal.h"
#include "BenchUploadCommand.h"
#include "ConsoleStreams.h"

#include <memory>
#include <set>
#include <vector>

class BenchReport;
class UpdateLog;

/**
    `firmflow station`: waits for pedals and updates each as its port appears, with one image,
    each by a BenchPedal of its own; a pedal plugged into a socket again is updated again.
    Runs until Ctrl-C (the first takes no new pedals and lets the running updates end, a
    second stops them after their message) or --count updates, then sums up. On a terminal
    the running pedals stand in a block of bars, each end written above it as it comes.
    Main thread, running the message loop while the protocol threads stream.
*/
class StationCommand final
{
public:
    struct Options
    {
        juce::StringArray ports; // the ports to serve, as --port gives them; empty: every pedal's
        juce::String firmwarePath; // empty for the built-in image
        bool simulate = false;
        juce::String logPath; // the record's file; empty for none
        bool json = false;
        int count = 0; // ends after this many updates; 0: runs until stopped
    };

    using Devices = BenchUploadCommand::Devices;

    explicit StationCommand (Options options);

    /** These devices, among which these simulated pedals (pedal k behind SimulatedPedalDeviceLayer::identifierOf (k)). */
    StationCommand (Options options, Devices devices, std::vector<std::shared_ptr<SimulatedPedal>> simulatedPedals);

    /** The exit status: 0 every update completed, 1 any failed, 130, 143, 129 updates stopped by a second signal. */
    int run (const ConsoleStreams& console);

    /** How often the ports are listed, to see pedals come and go. */
    static constexpr int listEveryMs = 250;

    /** How long the updates stopped by a second signal are waited for. */
    static constexpr int threadEndTimeoutMs = 5000;

    /** Progress is told every tenth. */
    static constexpr int progressSteps = 10;

private:
    using Port = BenchPedal::Port;

    struct Running
    {
        std::unique_ptr<BenchPedal> pedal;
        int tenthShown = 0;
        bool started = false;
    };

    bool serves (const Port& port) const;
    void look (MidiDeviceLayer& listing, FirmwareBaseClass& firmware, int numMessages);
    void follow (BenchReport& report, const UpdateLog::Row& base, UpdateLog* log);
    void end (Running& running, BenchReport& report, const UpdateLog::Row& base, UpdateLog* log);
    bool takesNewPedals() const;
    void answerSignals (const ConsoleStreams& console);
    int failedCount() const;
    juce::String waitedFor() const;
    juce::String statusLine() const;
    void draw (bool last);
    void say (const ConsoleStreams& console, const juce::String& text);

    const Options options;
    const Devices devices;
    const std::vector<std::shared_ptr<SimulatedPedal>> simulatedPedals;

    std::set<juce::String> listed; // the identifiers of the last listing's ports
    std::set<juce::String> waiting; // appeared again while their last update still ran
    std::vector<Running> running;
    std::vector<BenchUploadCommand::SummaryRow> ended;
    juce::StringArray unrecorded;
    int begun = 0; // updates started, toward --count
    int signalsAnswered = 0;
    BenchPedal::Voice voice; // the error output's, once run() has it
    std::unique_ptr<BenchBlock> block; // on a terminal, while run() runs; null for the lines of the events

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StationCommand)
};
