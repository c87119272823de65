// Updates several pedals at once, in real time, as `firmflow upload --port A --port B ...` does:
// the same command, with a pedal of its own (transport, upload flow, protocol thread and
// pacing) for each port. The ports here are outputs that note when each message reaches them.
// Round after round, for 1, 2, 4, 8 and 16 pedals (the built-in image: about 83 s a round), it
// prints how closely the slowest pedal kept to its pacing, the earliest gap of any pedal and
// what an update cost the processor.
//
//   bench_many_pedals [--pedals LIST] [--image FILE]
//
// LIST gives the rounds' pedal counts, such as 1,4,16. The goals are judged at 16 pedals (or at
// the most pedals asked for), the hardest round. A figure that is missing or cannot be true is
// an error (exit status 2), never a goal met; a goal missed gives exit status 1. The system's
// MIDI devices are neither listed nor opened, so their cost is not in the figures.

#include "PacingBench.h"
#include "app/UploadLock.h"
#include "app/commands/BenchUploadCommand.h"
#include "transport/MidiDeviceLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
using namespace PacingBench;

constexpr double cpuGoalSeconds = 0.1; // a pedal's update: the run's processor time shared among its pedals
constexpr int maxPedals = 64;
constexpr int judgedPedals = 16; // the round the goals are set for

/** What reached one pedal's output: each message as it arrived, and when the upload began and ended. */
class PedalLog final
{
public:
    explicit PedalLog (size_t expectedMessages) { arrivals.reserve (expectedMessages); }

    // Message thread: the flow claims the port right before it starts the pass.
    void claimed()
    {
        const std::lock_guard<std::mutex> guard (lock);
        claimedAt = Clock::now();
    }

    // Protocol thread. Reserved beforehand, so noting a message never allocates.
    void arrived (juce::uint32 length)
    {
        const auto now = Clock::now();
        const std::lock_guard<std::mutex> guard (lock);
        arrivals.push_back ({ now, length });
    }

    // Protocol thread, under the message-manager lock: the transport enabled again, the pass's last act.
    void released()
    {
        const auto now = Clock::now();
        const std::lock_guard<std::mutex> guard (lock);
        releasedAt = now;
    }

    struct Record
    {
        std::vector<Arrival> arrivals;
        std::optional<Clock::time_point> claimedAt, releasedAt;
    };

    Record read() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return { arrivals, claimedAt, releasedAt };
    }

private:
    mutable std::mutex lock; // guards all below
    std::vector<Arrival> arrivals;
    std::optional<Clock::time_point> claimedAt, releasedAt;
};

/** An open pedal: takes every message at once and notes it in the pedal's log. */
class LoggingOutput final : public MidiDeviceLayer::OutputDevice
{
public:
    explicit LoggingOutput (std::shared_ptr<PedalLog> logToFill)
        : log (std::move (logToFill))
    {
    }

    bool sendMessageNow (const juce::MidiMessage& message) override
    {
        log->arrived ((juce::uint32) message.getRawDataSize());
        return true;
    }

    Claim claimForUpload() override
    {
        log->claimed();
        return {};
    }

    void releaseAfterUpload() override { log->released(); }

private:
    std::shared_ptr<PedalLog> log;
};

/** The bench's pedals as the only MIDI outputs, "Bench pedal 1" and on, each with its log. */
class BenchPedalDevices final : public MidiDeviceLayer
{
public:
    explicit BenchPedalDevices (std::vector<std::shared_ptr<PedalLog>> logsToFill)
        : logs (std::move (logsToFill))
    {
    }

    static juce::String identifierOf (size_t index) { return "bench-pedal-" + juce::String ((int) index + 1); }

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override
    {
        juce::Array<juce::MidiDeviceInfo> list;

        for (size_t i = 0; i < logs.size(); ++i)
            list.add ({ "Bench pedal " + juce::String ((int) i + 1), identifierOf (i) });

        return list;
    }

    juce::Array<juce::MidiDeviceInfo> getInputDevices() override { return {}; }

    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override
    {
        for (size_t i = 0; i < logs.size(); ++i)
            if (identifier == identifierOf (i))
                return std::make_unique<LoggingOutput> (logs[i]);

        return nullptr;
    }

    std::unique_ptr<InputDevice> openInputDevice (const juce::String&, juce::MidiInputCallback*) override { return nullptr; }

private:
    const std::vector<std::shared_ptr<PedalLog>> logs;
};

/** Where a pedal's upload time beyond its pauses went, in ms. */
struct Breakdown
{
    double startUpMs = 0.0; // the port claimed to the first message's arrival
    double slackSumMs = 0.0, slackMeanMs = 0.0, slackLargestMs = 0.0; // the gaps beyond their pauses
    double tailMs = 0.0; // the last message's pause over to the port given back
};

/** One round's figures, as measured; judged only when errors is empty. */
struct Round
{
    int pedals = 0;
    double slowestRatio = 0.0; // the slowest pedal's upload time over its pauses' sum
    Breakdown slowest; // of the slowest pedal
    double largestStartUpMs = 0.0, largestTailMs = 0.0; // of any pedal
    std::optional<double> smallestSlackMs; // of every pedal's gaps
    size_t gaps = 0;
    double cpuPerUpdate = 0.0; // seconds
    juce::StringArray errors;
};

/** The last line the command wrote on its error output: why it failed. */
juce::String lastLineOf (const std::string& text)
{
    auto lines = juce::StringArray::fromLines (juce::String (text).trimEnd());
    return lines.isEmpty() ? juce::String ("(nothing said)") : lines[lines.size() - 1];
}

/** Judges one pedal's log; the gaps' slack goes into slack. */
void judgePedal (size_t index, const PedalLog::Record& record, const Image& image, Round& round, std::vector<double>& slack)
{
    const auto pedal = "pedal " + juce::String ((int) index + 1) + ": ";

    if (record.arrivals.size() != image.messages)
        round.errors.add (pedal + juce::String ((int) record.arrivals.size()) + " messages arrived, " + juce::String ((int) image.messages) + " expected");

    if (! record.claimedAt || ! record.releasedAt)
    {
        round.errors.add (pedal + "the start or the end of the upload (the port claimed, then given back) was never seen");
        return;
    }

    const auto totalMs = Ms (*record.releasedAt - *record.claimedAt).count();

    if (! record.arrivals.empty() && (record.arrivals.front().time < *record.claimedAt || record.arrivals.back().time > *record.releasedAt))
        round.errors.add (pedal + "messages arrived outside the upload's time span");

    // Every message, the last included, is followed by its pause before the port is given back.
    if (totalMs < image.requiredMs)
        round.errors.add (pedal + "the upload took " + juce::String (totalMs, 1) + " ms, less than the " + juce::String (image.requiredMs, 0) + " ms its pauses alone require");

    const auto gaps = gapSlacks (record.arrivals);
    slack.insert (slack.end(), gaps.begin(), gaps.end());

    if (record.arrivals.empty())
        return;

    Breakdown breakdown;
    breakdown.startUpMs = Ms (record.arrivals.front().time - *record.claimedAt).count();
    breakdown.tailMs = Ms (*record.releasedAt - record.arrivals.back().time).count()
                       - (double) BasicSysexProtocolClass::pacingMs (record.arrivals.back().length);

    for (const auto g : gaps)
        breakdown.slackSumMs += g;

    breakdown.slackMeanMs = gaps.empty() ? 0.0 : breakdown.slackSumMs / (double) gaps.size();
    breakdown.slackLargestMs = gaps.empty() ? 0.0 : gaps.back();

    round.largestStartUpMs = std::max (round.largestStartUpMs, breakdown.startUpMs);
    round.largestTailMs = std::max (round.largestTailMs, breakdown.tailMs);

    if (totalMs / image.requiredMs > round.slowestRatio)
    {
        round.slowestRatio = totalMs / image.requiredMs;
        round.slowest = breakdown;
    }
}

/** Updates that many pedals at once through the upload command, and measures them. */
Round runRound (int count, const juce::String& imagePath, const Image& image)
{
    std::vector<std::shared_ptr<PedalLog>> logs;
    BenchUploadCommand::Options options;
    options.firmwarePath = imagePath;

    for (size_t i = 0; i < (size_t) count; ++i)
    {
        logs.push_back (std::make_shared<PedalLog> (image.messages));
        options.ports.add (BenchPedalDevices::identifierOf (i));
    }

    BenchUploadCommand command (options, [logs]
                                { return std::make_unique<BenchPedalDevices> (logs); },
                                {});
    std::ostringstream out, err;
    const ConsoleStreams console { out, err };

    const auto cpuBefore = processCpuSeconds();
    const auto began = Clock::now();
    const auto status = command.run (console);
    const auto cpu = processCpuSeconds() - cpuBefore;
    const auto wallMs = Ms (Clock::now() - began).count();

    Round round;
    round.pedals = count;
    round.cpuPerUpdate = cpu / count;

    if (status != 0)
        round.errors.add ("the upload ended with exit status " + juce::String (status) + ": " + lastLineOf (err.str()));

    std::vector<double> slack;

    for (size_t i = 0; i < logs.size(); ++i)
        judgePedal (i, logs[i]->read(), image, round, slack);

    round.gaps = slack.size();

    if (! slack.empty())
        round.smallestSlackMs = *std::min_element (slack.begin(), slack.end());
    else if (image.messages > 1)
        round.errors.add ("no gaps were measured");

    const auto cores = (double) std::max (1u, std::thread::hardware_concurrency());

    if (cpu < 0.0 || cpu * 1000.0 > wallMs * cores + 1000.0)
        round.errors.add ("processor time " + juce::String (cpu, 3) + " s cannot be");

    return round;
}

struct Options
{
    std::vector<int> counts { 1, 2, 4, 8, judgedPedals };
    juce::String imagePath; // empty: the built-in image
};

/** "1,4,16": pedal counts from 1 to maxPedals; nullopt for anything else. */
std::optional<std::vector<int>> parseCounts (const juce::String& list)
{
    std::vector<int> counts;

    for (const auto& item : juce::StringArray::fromTokens (list, ",", ""))
    {
        if (item.isEmpty() || ! item.containsOnly ("0123456789") || item.length() > 3)
            return std::nullopt;

        counts.push_back (item.getIntValue());

        if (counts.back() < 1 || counts.back() > maxPedals)
            return std::nullopt;
    }

    return counts.empty() ? std::nullopt : std::optional<std::vector<int>> (counts);
}

std::optional<Options> parse (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--pedals" && i + 1 < argc)
        {
            const auto counts = parseCounts (argv[++i]);

            if (! counts)
                return std::nullopt;

            options.counts = *counts;
        }
        else if (arg == "--image" && i + 1 < argc)
        {
            options.imagePath = argv[++i];
        }
        else
        {
            return std::nullopt;
        }
    }

    return options;
}

/** Prints a round's row; beside the judged round's figures, the goals and whether they were met. Returns whether they were. */
bool printRow (const Round& round, bool judged)
{
    const bool ratioOk = round.slowestRatio <= ratioGoal;
    const bool slackOk = ! round.smallestSlackMs || *round.smallestSlackMs >= slackGoalMs;
    const bool cpuOk = round.cpuPerUpdate <= cpuGoalSeconds;
    const auto beside = [judged] (const juce::String& goal, bool ok)
    { return judged ? goal + " " + verdict (ok) : juce::String(); };

    const auto slack = round.smallestSlackMs ? juce::String::formatted ("%+.3f ms", *round.smallestSlackMs) : juce::String ("-");
    const auto row = juce::String::formatted ("%6d   %-8s %-16s   %-10s %-16s   %-8s %s",
                                              round.pedals,
                                              juce::String (round.slowestRatio, 5).toRawUTF8(),
                                              beside ("<= " + juce::String (ratioGoal, 3), ratioOk).toRawUTF8(),
                                              slack.toRawUTF8(),
                                              beside (">= " + juce::String (slackGoalMs, 0) + " ms", slackOk).toRawUTF8(),
                                              (juce::String (round.cpuPerUpdate, 3) + " s").toRawUTF8(),
                                              beside ("<= " + juce::String (cpuGoalSeconds, 1) + " s", cpuOk).toRawUTF8());
    std::printf ("%s\n", row.trimEnd().toRawUTF8());

    // Where the slowest pedal's time beyond its pauses went: its ratio less one, in parts.
    const auto& b = round.slowest;
    std::printf ("         slowest pedal: start-up %.2f ms, gaps %+.2f ms in all (mean %+.3f, largest %+.3f ms), tail %.2f ms;"
                 " any pedal's start-up %.2f ms, tail %.2f ms at most\n",
                 b.startUpMs, b.slackSumMs, b.slackMeanMs, b.slackLargestMs, b.tailMs, round.largestStartUpMs, round.largestTailMs);

    for (const auto& e : round.errors)
        std::printf ("ERROR: %s\n", e.toRawUTF8());

    std::fflush (stdout);
    return ratioOk && slackOk && cpuOk;
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);

    if (! options)
    {
        std::fprintf (stderr, "usage: bench_many_pedals [--pedals LIST] [--image FILE]   (LIST: pedal counts from 1 to %d, such as 1,4,16)\n", maxPedals);
        return exitError;
    }

    // The port locks are the whole computer's: a name of this run's own keeps it apart from
    // any other Firmflow, and from another bench, running meanwhile. Set while this is the
    // process's only thread, before the toolkit starts any.
    const auto lockSpace = "bench-many-pedals-" + juce::String ((int) getpid());
    setenv (UploadLock::namespaceVariable, lockSpace.toRawUTF8(), 1); // NOLINT(concurrency-mt-unsafe)

    const juce::ScopedJuceInitialiser_GUI juce;

    const auto image = loadImage (options->imagePath);

    if (! image)
        return exitError;

    const auto& counts = options->counts;
    const auto judgedCount = std::find (counts.begin(), counts.end(), judgedPedals) != counts.end() ? judgedPedals : *std::max_element (counts.begin(), counts.end());
    const auto roundSeconds = image->requiredMs / 1000.0;

    std::printf ("Updating pedals at once with %s (%lld bytes, %zu messages, %.0f ms of pauses), in real time:\n"
                 "%zu round%s of about %.0f s; the goals are judged at %d pedal%s\n",
                 image->name.toRawUTF8(),
                 (long long) image->firmware->getSize(),
                 image->messages,
                 image->requiredMs,
                 counts.size(),
                 counts.size() == 1 ? "" : "s",
                 roundSeconds,
                 judgedCount,
                 judgedCount == 1 ? "" : "s");
    std::printf ("pedals   slowest pedal's ratio       smallest gap slack            CPU per pedal-update\n");
    std::fflush (stdout);

    bool anyError = false;
    bool goalsMet = true;

    for (const auto count : options->counts)
    {
        const auto round = runRound (count, options->imagePath, *image);
        const auto judged = count == judgedCount && round.errors.isEmpty();
        const auto met = printRow (round, judged);
        anyError = anyError || ! round.errors.isEmpty();
        goalsMet = goalsMet && (! judged || met);
    }

    if (anyError)
    {
        std::printf ("nothing is judged where a round had errors\n");
        return exitError;
    }

    return goalsMet ? 0 : exitGoalMissed;
}
