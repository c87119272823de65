/*
 * Runs one loop that answers signals, lists the ports, begins an update on each newly appeared
 * port it serves, follows the running ones and redraws the terminal's block. A pedal stays in
 * running until its result is no longer waiting; then its row goes to the record, the report and
 * ended, from which the summary and exit status come. signalsAnswered and begun decide whether new
 * pedals are taken, and the loop ends once none are taken and none run. Signals are answered
 * before the ports are looked at, so that no pedal is begun in the pass that sees Ctrl-C.
 */
#include "StationCommand.h"

#include "BenchReport.h"
#include "CommandLine.h"
#include "CommandLoop.h"
#include "UpdateLog.h"
#include "UploadCommand.h"
#include "app/StopSignals.h"
#include "firmware/FirmwareSource.h"
#include "transport/MidiDeviceLayerChoice.h"
#include "transport/MidiPortList.h"

#include <algorithm>

namespace
{
std::vector<BenchPedal::Port> stationPortsOf (MidiDeviceLayer& devices)
{
    MidiPortList list;
    list.take (devices.getOutputDevices());
    return list.getPorts();
}
} // namespace

// o is copied, not moved, because o.simulate is read in the same argument list. The empty Devices
// selects the default factory below.
StationCommand::StationCommand (Options o)
    : StationCommand (o, {}, BenchUploadCommand::simulatedPedalsAsked (o.simulate))
{
}

// The default factory captures a copy of simulated, and devices is declared before
// simulatedPedals, so the copy is made before the move empties the list. With the members swapped,
// the factory would get no simulated pedals.
StationCommand::StationCommand (Options o, Devices d, std::vector<std::shared_ptr<SimulatedPedal>> simulated)
    : options (std::move (o))
    , devices (d != nullptr ? std::move (d) : Devices ([simulated]
                                                       { return MidiDeviceLayerChoice::devices (simulated); }))
    , simulatedPedals (std::move (simulated))
{
}

int StationCommand::run (const ConsoleStreams& console)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;

    const auto image = UploadCommand::loadImageToSend (options.firmwarePath, console, "station");

    if (! image.isUsable())
        return CommandLine::exitFailed;

    // A record that cannot be kept stops the station before any pedal is touched.
    const auto log = BenchUploadCommand::openRecord (options.logPath, "station", console);

    if (options.logPath.isNotEmpty() && log == nullptr)
        return CommandLine::exitFailed;

    // Set before look() hands voice to the first pedal. Going through say(), a warning clears the
    // block before it is written.
    voice.warn = [this, &console] (const juce::String& text)
    { say (console, text); };

    // A terminal shows the running pedals as the bench's block, each end a line above it; elsewhere each event is a line.
    block = BenchBlock::isDrawnOn (console, options.json) ? std::make_unique<BenchBlock> (console, *image.check) : nullptr;

    const auto base = BenchUploadCommand::rowBase (*image.record);
    BenchReport report (console, options.json, { base.product, base.version, base.sha256 }, block != nullptr ? BenchReport::Lines::ends : BenchReport::Lines::events);
    const auto numMessages = (int) image.check->getMessages().size();
    const auto listing = devices();

    say (console, "waiting for pedals (" + waitedFor() + "); Ctrl-C ends");

    // From here on Ctrl-C ends the station: the first takes no new pedals, a second stops the updates.
    const StopSignals stopSignals;
    const auto began = juce::Time::getMillisecondCounterHiRes();
    double stopAskedMs = 0.0;

    for (;;)
    {
        answerSignals (console);

        // 0.0 means not yet stopped, so the time is taken once, and further signals do not
        // lengthen the wait.
        if (stopAskedMs == 0.0 && signalsAnswered > 1)
            stopAskedMs = juce::Time::getMillisecondCounterHiRes();

        if (takesNewPedals())
            look (*listing, *image.record, numMessages);

        follow (report, base, log.get());

        // With --count 3 this ends the loop when three updates were begun and the last has left
        // running; with no count, it takes a signal to get here.
        if (running.empty() && ! takesNewPedals())
            break;

        // A pedal whose thread does not end after the stop is left to its destructor.
        if (stopAskedMs != 0.0 && juce::Time::getMillisecondCounterHiRes() - stopAskedMs > threadEndTimeoutMs)
            break;

        draw (false);
        CommandLoop::runFor (listEveryMs);
    }

    // The block stays as last drawn, with only pedals that never ended; the summary goes below it.
    draw (true);
    block.reset();
    report.summary (BenchUploadCommand::summaryOf (ended, (juce::Time::getMillisecondCounterHiRes() - began) / 1000.0));

    if (! unrecorded.isEmpty())
        console.err << "firmflow station: the record file \"" << options.logPath << "\" could not be written for " << unrecorded.joinIntoString (", ") << std::endl;

    const auto failed = failedCount();

    if (failed > 0)
        console.err << "firmflow station: " << failed << " of " << (int) ended.size() << " updates did not complete. Update each of those pedals again before it is used." << std::endl;

    // Comes before the failures are weighed: a second signal decides the exit status whatever the
    // updates' results.
    if (signalsAnswered > 1)
        return StopSignals::exitStatusFor (StopSignals::received());

    return failed == 0 && unrecorded.isEmpty() ? CommandLine::exitOk : CommandLine::exitFailed;
}

bool StationCommand::serves (const Port& port) const
{
    if (options.ports.isEmpty())
        return BenchUploadCommand::isPedalPort (port.name, options.simulate);

    // One match is enough, so two ports of the same name are both served. The test for an empty
    // socket keeps an empty wanted text from matching the ports that have none.
    return std::any_of (options.ports.begin(), options.ports.end(), [&port] (const juce::String& wanted)
                        { return port.identifier == wanted || (port.socket.isNotEmpty() && port.socket == wanted) || port.name.equalsIgnoreCase (wanted); });
}

juce::String StationCommand::waitedFor() const
{
    if (! options.ports.isEmpty())
        return "--port " + options.ports.joinIntoString (", --port ");

    return juce::String ("every port whose name holds \"") + FirmwareSource::productName + "\""
           + (options.simulate ? juce::String (" or is a simulated pedal's") : juce::String());
}

int StationCommand::failedCount() const
{
    return (int) std::count_if (ended.begin(), ended.end(), [] (const auto& row)
                                { return ! row.completed; });
}

// The order of the cases matters: the last line is reached only when no signal was answered and
// begun has reached the count. With a count of 5, three begun and one of two ended updates failed,
// it reads "waiting for pedals (3 of 5 begun); 2 done: 1 completed, 1 not; Ctrl-C ends".
juce::String StationCommand::statusLine() const
{
    const auto failed = failedCount();
    const auto count = (int) ended.size();

    // Short enough to fit 80 columns with two-digit counts.
    const auto done = count == 0 ? juce::String ("none done yet")
                                 : juce::String (count) + " done: " + juce::String (count - failed) + " completed, " + juce::String (failed) + " not";

    if (takesNewPedals())
        return "waiting for pedals" + (options.count > 0 ? " (" + juce::String (begun) + " of " + juce::String (options.count) + " begun)" : juce::String())
               + "; " + done + "; Ctrl-C ends";

    if (signalsAnswered > 1)
        return "stopping the updates; " + done;

    if (signalsAnswered == 1)
        return "no new pedals are taken; " + done + "; Ctrl-C again stops them";

    return "all " + juce::String (options.count) + " updates begun; " + done;
}

void StationCommand::draw (bool last)
{
    if (block == nullptr)
        return;

    std::vector<const BenchPedal*> pedals;
    pedals.reserve (running.size());

    // No null pedal is met here: follow() erases the entries that end() emptied before it returns.
    for (const auto& r : running)
        pedals.push_back (r.pedal.get());

    // The last frame leaves out the station's own line: the summary below it tells the same.
    block->draw (pedals, last ? juce::StringArray() : juce::StringArray (statusLine()), last);
}

void StationCommand::say (const ConsoleStreams& console, const juce::String& text)
{
    // Written where the block stood; the next frame draws the block below it.
    if (block != nullptr)
        block->clear();

    console.err << "firmflow station: " << text << std::endl;
}

bool StationCommand::takesNewPedals() const
{
    return signalsAnswered == 0 && (options.count <= 0 || begun < options.count);
}

// Takes up a port whose identifier was not in the last listing or is in waiting. A pedal left
// plugged in after its update is therefore not updated again, while one missing from at least one
// listing is; a replug between two listings can go unseen.
void StationCommand::look (MidiDeviceLayer& listing, FirmwareBaseClass& firmware, int numMessages)
{
    const auto ports = stationPortsOf (listing);
    std::set<juce::String> now;

    for (auto port : ports)
    {
        // Noted before any test, so that a port that is not served is not asked again until it has
        // gone and come back.
        now.insert (port.identifier);

        if (listed.count (port.identifier) != 0 && waiting.count (port.identifier) == 0)
            continue;

        // Asked only of a port that is new here: on Linux it takes a sequencer client of its own.
        port.socket = listing.getOutputSocket (port.identifier);

        if (! serves (port))
            continue;

        // The pedal plugged in again before its last update had ended: it waits for that end.
        const auto stillRunning = std::any_of (running.begin(), running.end(), [&port] (const Running& r)
                                               { return r.pedal->getPort().identifier == port.identifier; });

        if (stillRunning)
        {
            // Being in waiting lets the port past the listed test in each later look, until its
            // earlier update has left running.
            waiting.insert (port.identifier);
            continue;
        }

        // Asked for each port, as begun grows in this loop: with a count of 2 and one begun, the
        // first of two new ports is taken and the second stops here. The listing stays incomplete
        // then, but no later look reads it, since begun and signalsAnswered never fall.
        if (! takesNewPedals())
            break;

        waiting.erase (port.identifier);
        // Counted before the port has opened, so a pedal refused while opening also uses up one of
        // the --count updates.
        ++begun;
        auto& added = running.emplace_back();
        added.pedal = std::make_unique<BenchPedal> (port, devices(), firmware, numMessages, BenchUploadCommand::simulatedPedalAt (port, simulatedPedals), voice);
        added.pedal->beginOpening();
    }

    // A pedal that left before its turn is not waited for.
    for (auto it = waiting.begin(); it != waiting.end();)
        it = now.count (*it) == 0 ? waiting.erase (it) : std::next (it);

    listed = std::move (now);
}

// Moves each pedal on by one step, then ends those with a result, then erases them. end() leaves a
// null pedal behind, so the erase must come before anything else reads running.
void StationCommand::follow (BenchReport& report, const UpdateLog::Row& base, UpdateLog* log)
{
    for (auto& r : running)
    {
        auto& pedal = *r.pedal;

        if (pedal.getResult() != BenchPedal::Result::waiting)
            continue; // refused while opening: ended below

        if (! r.started)
        {
            if (! pedal.isOpeningSettled())
                continue;

            // Set before start(), so that start() is called once even if it returns false, and
            // answerSignals() no longer takes the pedal for one still opening.
            r.started = true;

            if (pedal.start())
                report.started (pedal);

            continue;
        }

        if (! pedal.poll())
            continue;

        // Whole tenths, rounded down: 37 of 120 messages give 370 / 120 = 3, told as 30 percent.
        // jmax keeps a total of zero from dividing by zero.
        const auto tenth = pedal.getOutcome().messagesHandedOver * progressSteps / juce::jmax (1, pedal.getNumMessages());

        // Each tenth is told at most once, and a jump from 3 to 5 tells only 50 percent. The full
        // ten tenths are left to the line for the end.
        if (tenth > r.tenthShown && tenth < progressSteps)
        {
            r.tenthShown = tenth;
            report.progressed (pedal, tenth * 100 / progressSteps);
        }
    }

    // A separate pass, so that a pedal whose result came during the steps above is ended in the
    // same round.
    for (auto& r : running)
        if (r.pedal->getResult() != BenchPedal::Result::waiting)
            end (r, report, base, log);

    running.erase (std::remove_if (running.begin(), running.end(), [] (const Running& r)
                                   { return r.pedal == nullptr; }),
                   running.end());
}

// Records, reports and sums up one pedal, and resets it last because all three read from it. A row
// that cannot be written does not stop the station: the port's name is kept for the closing
// message, and the exit status becomes a failure.
void StationCommand::end (Running& r, BenchReport& report, const UpdateLog::Row& base, UpdateLog* log)
{
    juce::String whyNot;

    if (log != nullptr && ! log->append (BenchUploadCommand::rowFor (*r.pedal, base), whyNot))
        unrecorded.add (r.pedal->getPort().name);

    // The end stays as a line above the block; the next frame draws the block without the pedal.
    if (block != nullptr)
        block->clear();

    report.ended (*r.pedal);
    ended.push_back (BenchUploadCommand::summaryRowOf (*r.pedal));
    r.pedal.reset();
}

// Signals are counted, not queued, so two may have come since the last pass: the count then goes
// from 0 to 2 and both blocks below run, in order. A third signal changes nothing but the count.
void StationCommand::answerSignals (const ConsoleStreams& console)
{
    const auto count = StopSignals::count();

    if (count == signalsAnswered)
        return;

    const auto signalNumber = StopSignals::received();
    const auto one = running.size() == 1;

    if (signalsAnswered == 0)
    {
        juce::String text;
        text << StopSignals::describe (signalNumber) << ": no new pedals are taken; ";

        if (running.empty())
            text << "no update is running";
        else
            text << (int) running.size() << (one ? " update running is" : " updates running are") << " let finish (again to stop "
                 << (one ? "it" : "them") << " after the message going out)";

        say (console, text);
    }

    if (count > 1 && signalsAnswered <= 1)
    {
        juce::String text;
        text << StopSignals::describe (signalNumber) << " again: stopping " << (int) running.size()
             << (one ? " update" : " updates") << " after the message going out";
        say (console, text);

        for (auto& r : running)
            r.pedal->stop();

        // Still opening: nothing was sent, and nothing will be.
        for (const auto& r : running)
            if (! r.started)
                say (console, r.pedal->getPort().name + ": not started; nothing was sent");

        // Dropped without end(), so these pedals get no row in the record or the summary and do
        // not count as failed. The started ones stay, for follow() to end them.
        running.erase (std::remove_if (running.begin(), running.end(), [] (const Running& r)
                                       { return ! r.started; }),
                       running.end());
    }

    // Stored last, because both blocks above test the earlier value.
    signalsAnswered = count;
}
