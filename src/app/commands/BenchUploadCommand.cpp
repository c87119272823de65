/*
 * Takes a bench run from its options to an exit status, refusing whatever can be refused before a
 * byte is sent. run() loads the image, opens the record, picks the ports, opens the pedals side by
 * side and hands them to stream(), which starts them and polls them in a loop until none is
 * running. As a pedal ends, its row goes to the record first and to the report after. Failures are
 * gathered by name along the way and decide the status once the summary is out.
 */
#include "BenchUploadCommand.h"

#include "BenchReport.h"
#include "CommandLine.h"
#include "CommandLoop.h"
#include "PortOpening.h"
#include "PortsCommand.h"
#include "ProductInfo.h"
#include "UpdateLog.h"
#include "UploadCommand.h"
#include "app/StopSignals.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/FirmwareSource.h"
#include "firmware/ImageFingerprint.h"
#include "transport/MidiDeviceLayerChoice.h"
#include "transport/SimulatedPedal.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <algorithm>

namespace
{
bool interrupted() noexcept
{
    return StopSignals::received() != 0;
}

// For differences only: the counter's start has no meaning of its own.
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// How long stream() goes on polling after a stop was asked before it gives up on pedals that still
// run.
constexpr int threadEndTimeoutMs = 5000;
constexpr int tenths = 10; // progress is told every 10 %

} // namespace

// The environment is read only when simulating, so the variable alone brings in no simulated
// pedal.
std::vector<std::shared_ptr<SimulatedPedal>> BenchUploadCommand::simulatedPedalsAsked (bool simulate)
{
    std::vector<std::shared_ptr<SimulatedPedal>> pedals;

    if (! simulate)
        return pedals;

    // Text that does not start with a number reads as 0, which the limit below raises to 1; a
    // number above maxPedals comes down to it.
    const auto asked = juce::SystemStats::getEnvironmentVariable (SimulatedPedalDeviceLayer::countVariable, "1").getIntValue();

    for (int k = 0; k < juce::jlimit (1, SimulatedPedalDeviceLayer::maxPedals, asked); ++k)
        pedals.push_back (std::make_shared<SimulatedPedal>());

    return pedals;
}

namespace
{
// Text already wider than the width comes back whole: the count of blanks stops at 0.
juce::String padded (const juce::String& text, int width)
{
    return text + juce::String::repeatedString (" ", juce::jmax (0, width - text.length()));
}

} // namespace

// The empty Devices makes the other constructor put the standard device layers in its place.
BenchUploadCommand::BenchUploadCommand (Options o)
    : BenchUploadCommand (o, {}, simulatedPedalsAsked (o.simulate))
{
}

// The lambda must copy the simulated pedals before they are moved into the member. That holds
// because members are set up in the order the class declares them, devices before simulatedPedals.
// The copies are shared pointers, so each layer made later leads to the same pedals that
// simulatedPedalAt() finds.
BenchUploadCommand::BenchUploadCommand (Options o, Devices d, std::vector<std::shared_ptr<SimulatedPedal>> simulated)
    : options (std::move (o))
    , devices (d != nullptr ? std::move (d) : Devices ([simulated]
                                                       { return MidiDeviceLayerChoice::devices (simulated); }))
    , simulatedPedals (std::move (simulated))
{
}

// The product's name may stand anywhere in the port's name, in any case. A simulated pedal's name
// must come first, in its exact case, and counts only when simulating.
bool BenchUploadCommand::isPedalPort (const juce::String& portName, bool simulate)
{
    return portName.containsIgnoreCase (FirmwareSource::productName)
           || (simulate && portName.startsWith (SimulatedPedalDeviceLayer::deviceName));
}

int BenchUploadCommand::run (const ConsoleStreams& console)
{
    // Declared first so that it goes last: the pedals and device layers below are destroyed while
    // JUCE's message loop still exists.
    const juce::ScopedJuceInitialiser_GUI toolkit;

    const auto image = UploadCommand::loadImageToSend (options.firmwarePath, console);

    if (! image.isUsable())
        return CommandLine::exitFailed;

    // A record that cannot be kept stops the bench before any pedal is touched.
    const auto log = openRecord (options.logPath, "upload", console);

    // openRecord() gives null both for no path and for a file that does not open; only the path
    // tells the two apart.
    if (options.logPath.isNotEmpty() && log == nullptr)
        return CommandLine::exitFailed;

    std::vector<Port> chosen;

    {
        // The listing lives in this block alone, so its device layer is gone before the pedals get
        // theirs.
        const MidiInterfaceClass listing (true, false, devices());

        // A value here is an exit status that ends the run; no value means chosen is filled.
        if (const auto usage = choosePorts (listing.getOutputPortsWithSockets(), chosen, console))
            return *usage;
    }

    const auto numMessages = (int) image.check->getMessages().size();
    std::vector<std::unique_ptr<BenchPedal>> pedals;

    // A terminal that takes cursor moves shows a block of bars; elsewhere, and with JSON, each event is a line.
    const auto block = BenchBlock::isDrawnOn (console, options.json) ? std::make_unique<BenchBlock> (console, *image.check) : nullptr;

    // A warning while the block stands clears it and takes its place; the next frame draws the block below.
    const BenchPedal::Voice voice { [&console, &block] (const juce::String& text)
                                    {
                                        if (block != nullptr)
                                            block->clear();

                                        console.err << "firmflow upload: " << text << std::endl;
                                    } };

    pedals.reserve (chosen.size());

    // Each pedal gets a device layer of its own and a reference to the one shared image, which
    // this function keeps until the pedals are gone.
    for (const auto& port : chosen)
        pedals.push_back (std::make_unique<BenchPedal> (port, devices(), *image.record, numMessages, simulatedPedalAt (port, simulatedPedals), voice));

    // From here on Ctrl-C is the user's request to stop every pedal between messages.
    const StopSignals stopSignals;

    // Opening is begun on all of them before any wait, so one timeout covers the whole bench
    // rather than one a pedal.
    for (auto& pedal : pedals)
        pedal->beginOpening();

    CommandLoop::runUntil ([&pedals]
                           { return std::all_of (pedals.begin(), pedals.end(), [] (const auto& p)
                                                 { return p->isOpeningSettled(); }); },
                           PortOpening::timeoutMs());

    // Caught here, a signal ends the run before stream() has started any pedal, so there are no
    // rows to record and no summary.
    if (interrupted())
    {
        console.err << "firmflow upload: " << StopSignals::describe (StopSignals::received()) << " before the update began; nothing was sent" << std::endl;
        return StopSignals::exitStatusFor (StopSignals::received());
    }

    // Worked out once: the hash covers the whole image and is the same for the whole bench.
    const auto base = rowBase (*image.record);
    const auto record = [&log, &base] (const BenchPedal& pedal)
    {
        juce::String whyNot;
        // Without a record this counts as written. The reason for a failure is dropped; stream()
        // names the pedals whose rows are missing instead.
        return log == nullptr || log->append (rowFor (pedal, base), whyNot);
    };

    return stream (pedals, record, { base.product, base.version, base.sha256 }, block.get(), console);
}

std::unique_ptr<UpdateLog> BenchUploadCommand::openRecord (const juce::String& path, const char* command, const ConsoleStreams& console)
{
    if (path.isEmpty())
        return nullptr;

    juce::String whyNot;
    // A relative path counts from the working directory; an absolute one is taken as it is.
    auto log = UpdateLog::open (juce::File::getCurrentWorkingDirectory().getChildFile (path), whyNot);

    if (log == nullptr)
        console.err << "firmflow " << command << ": " << whyNot << "; nothing was sent" << std::endl;

    return log;
}

UpdateLog::Row BenchUploadCommand::rowBase (const FirmwareBaseClass& firmware)
{
    UpdateLog::Row row;
    row.computer = juce::SystemStats::getComputerName();
    row.product = firmware.getProduct();
    row.version = firmware.getVersionWithRevision();
    row.sha256 = ImageFingerprint::sha256Of (firmware.getCodePtr(), (size_t) firmware.getSize());
    row.firmflowVersion = ProductInfo::version;
    return row;
}

// The row comes by value, so the caller's base stays as it was for the next pedal.
UpdateLog::Row BenchUploadCommand::rowFor (const BenchPedal& pedal, UpdateLog::Row row)
{
    row.started = pedal.getStartTime();
    row.ended = pedal.getEndTime();
    row.socket = pedal.getSocketOrName();
    row.portName = pedal.getPort().name;
    row.result = BenchPedal::nameOf (pedal.getResult());
    row.messagesSent = pedal.getOutcome().messagesHandedOver;
    row.totalMessages = pedal.getNumMessages();
    row.seconds = pedal.getSeconds();
    return row;
}

// Gives no value when chosen is ready, otherwise the status to exit with. The two ways of asking
// fail differently: --all without a pedal is a failure, a --port that finds nothing is a usage
// error.
std::optional<int> BenchUploadCommand::choosePorts (const std::vector<Port>& ports, std::vector<Port>& chosen, const ConsoleStreams& console) const
{
    if (options.all)
    {
        for (const auto& port : ports)
            if (isPedalPort (port.name, options.simulate))
                chosen.push_back (port);

        if (chosen.empty())
        {
            UploadCommand::listPortsAfter (juce::String ("no pedal is connected: no output port's name holds \"") + FirmwareSource::productName + "\"", ports, console);
            return CommandLine::exitFailed;
        }

        return std::nullopt;
    }

    for (const auto& wanted : options.ports)
    {
        const auto found = UploadCommand::findPort (ports, wanted, console);

        if (! found.has_value())
            return CommandLine::exitUsage;

        const auto& port = *found;

        // Compared by identifier, since one port can be asked for in two ways, such as by its id
        // and by its name. Without this, two BenchPedals would be made for one device.
        if (std::any_of (chosen.begin(), chosen.end(), [&port] (const Port& p)
                         { return p.identifier == port.identifier; }))
        {
            console.err << "firmflow upload: --port \"" << wanted << "\" names \"" << port.name << "\" again; give each pedal once" << std::endl;
            return CommandLine::exitUsage;
        }

        chosen.push_back (port);
    }

    return std::nullopt;
}

// Identifiers count from 1 and the vector from 0: pedals[0] is behind identifierOf (1).
std::shared_ptr<SimulatedPedal> BenchUploadCommand::simulatedPedalAt (const Port& port, const std::vector<std::shared_ptr<SimulatedPedal>>& pedals)
{
    for (size_t i = 0; i < pedals.size(); ++i)
        if (port.identifier == SimulatedPedalDeviceLayer::identifierOf ((int) i + 1))
            return pedals[i];

    return nullptr;
}

int BenchUploadCommand::stream (std::vector<std::unique_ptr<BenchPedal>>& pedals, const Record& record, const BenchReport::Image& image, BenchBlock* block, const ConsoleStreams& console) const
{
    // The block and the event lines exclude each other, as lines written between frames would
    // break up the bars.
    BenchReport report (console, options.json, image, block == nullptr ? BenchReport::Lines::events : BenchReport::Lines::none);
    const auto began = nowMs();
    // Plain pointers, valid because the vector of pedals does not change while this function runs.
    std::vector<const BenchPedal*> drawn;
    drawn.reserve (pedals.size());

    for (const auto& pedal : pedals)
        drawn.push_back (pedal.get());

    const auto draw = [&] (bool last)
    {
        if (block != nullptr)
            block->draw (drawn, {}, last);
    };
    // The last tenth told for each pedal. Starting at 0 means 0 % is not told as progress.
    std::vector<int> tenthShown (pedals.size(), 0);
    juce::StringArray unrecorded;

    const auto tellEnd = [&] (const BenchPedal& pedal)
    {
        if (! record (pedal))
            unrecorded.add (pedal.getPort().name);

        report.ended (pedal);
    };

    for (auto& pedal : pedals)
    {
        // A pedal that has its result already, or that does not start, is recorded and reported
        // here, and the others go on without it.
        if (pedal->getResult() == BenchPedal::Result::waiting && pedal->start())
            report.started (*pedal);
        else
            tellEnd (*pedal);
    }

    // 0.0 stands for no stop asked yet.
    double stopAskedMs = 0.0;

    for (auto running = true; running;)
    {
        // Lets the message loop run, and also sets the pace of polling and drawing.
        CommandLoop::runFor (20);

        // The second condition passes the stop on once and keeps the time of the first signal,
        // from which the timeout counts.
        if (interrupted() && stopAskedMs == 0.0)
        {
            stopAskedMs = nowMs();

            for (auto& pedal : pedals)
                pedal->stop();
        }

        running = false;

        for (size_t i = 0; i < pedals.size(); ++i)
        {
            auto& pedal = *pedals[i];

            // Its end has been told already; going on would record it twice.
            if (pedal.getResult() != BenchPedal::Result::waiting)
                continue;

            if (! pedal.poll())
            {
                tellEnd (pedal);
                continue;
            }

            running = true;
            // Whole division rounds down: 57 of 120 messages gives 570 / 120 = 4, told as 40 %.
            // The jmax keeps a count of 0 from dividing by zero.
            const auto tenth = pedal.getOutcome().messagesHandedOver * tenths / juce::jmax (1, pedal.getNumMessages());

            // A pedal that leaps from 2 tenths to 5 is told once, at 50 %. 100 % is left to the
            // report of its end.
            if (tenth > tenthShown[i] && tenth < tenths)
            {
                tenthShown[i] = tenth;
                report.progressed (pedal, tenth * 100 / tenths);
            }
        }

        draw (false);

        // A pedal whose thread does not end after the stop is left to its destructor.
        if (stopAskedMs != 0.0 && nowMs() - stopAskedMs > threadEndTimeoutMs)
            break;
    }

    draw (true);
    report.summary (summaryOf (pedals, (nowMs() - began) / 1000.0));

    if (! unrecorded.isEmpty())
        console.err << "firmflow upload: the record file \"" << options.logPath << "\" could not be written for " << unrecorded.joinIntoString (", ") << std::endl;

    juce::StringArray failed;

    // A pedal still waiting when the timeout ended the loop counts as failed too.
    for (const auto& pedal : pedals)
        if (pedal->getResult() != BenchPedal::Result::completed)
            failed.add (pedal->getPort().name + " (" + pedal->describeResult() + ")");

    // Pedals all updated but a row missing from the record is still a failure for the caller.
    if (failed.isEmpty())
        return unrecorded.isEmpty() ? CommandLine::exitOk : CommandLine::exitFailed;

    console.err << "firmflow upload: " << failed.size() << " of " << (int) pedals.size() << " pedals not updated: " << failed.joinIntoString ("; ")
                << ". Update each of them again before it is used." << std::endl;

    // Reached only when a pedal fell short: a Ctrl-C that comes after the last one completed does
    // not change the status.
    return interrupted() ? StopSignals::exitStatusFor (StopSignals::received()) : CommandLine::exitFailed;
}

BenchUploadCommand::SummaryRow BenchUploadCommand::summaryRowOf (const BenchPedal& pedal)
{
    return { pedal.getPort().name, PortsCommand::socketShown (pedal.getPort()), BenchPedal::nameOf (pedal.getResult()),
             juce::String (pedal.getOutcome().messagesHandedOver) + " of " + juce::String (pedal.getNumMessages()),
             juce::String (pedal.getSeconds(), 1), pedal.getResult() == BenchPedal::Result::completed };
}

juce::String BenchUploadCommand::summaryOf (const std::vector<std::unique_ptr<BenchPedal>>& pedals, double seconds)
{
    std::vector<SummaryRow> rows;
    rows.reserve (pedals.size());

    for (const auto& pedal : pedals)
        rows.push_back (summaryRowOf (*pedal));

    return summaryOf (rows, seconds);
}

juce::String BenchUploadCommand::summaryOf (const std::vector<SummaryRow>& pedals, double seconds)
{
    const juce::StringArray heads { "pedal", "socket", "result", "messages", "seconds" };
    // The headings are the first row, so they count towards the column widths as well. Rows need
    // as many cells as there are headings, since widths has one entry for each heading.
    std::vector<juce::StringArray> rows { heads };
    int completed = 0;

    for (const auto& pedal : pedals)
    {
        completed += pedal.completed ? 1 : 0;
        rows.push_back ({ pedal.name, pedal.socket, pedal.result, pedal.messages, pedal.seconds });
    }

    std::vector<int> widths ((size_t) heads.size(), 0);

    for (const auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
            widths[(size_t) c] = juce::jmax (widths[(size_t) c], row[c].length());

    juce::String summary;

    for (const auto& row : rows)
    {
        juce::String line;

        // The last column is not padded, as nothing follows it.
        for (int c = 0; c < row.size(); ++c)
            line << (c == 0 ? "" : "  ") << (c + 1 < row.size() ? padded (row[c], widths[(size_t) c]) : row[c]);

        summary << line.trimEnd() << "\n";
    }

    const auto count = (int) pedals.size();
    // With 3 rows, 2 of them completed, in 41.5 s: "3 pedals: 2 completed, 1 not; 41.5 s in all".
    // The time is that of the whole run, not the sum of the rows.
    return summary << count << (count == 1 ? " pedal: " : " pedals: ") << completed << " completed, " << count - completed << " not; "
                   << juce::String (seconds, 1) << " s in all\n";
}
