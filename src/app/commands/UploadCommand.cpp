#include "UploadCommand.h"

#include "CommandLine.h"
#include "CommandLoop.h"
#include "ConsoleProgress.h"
#include "ConsoleStreams.h"
#include "PortMatcher.h"
#include "PortOpening.h"
#include "PortsCommand.h"
#include "app/StopSignals.h"
#include "app/UploadFlow.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/FirmwareSource.h"
#include "firmware/ImageFingerprint.h"
#include "firmware/ImageProblemText.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "protocol/PacingPriority.h"
#include "transport/MidiDeviceLayerChoice.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/MidiSystem.h"
#include "transport/SimulatedPedal.h"

namespace
{
bool interrupted() noexcept
{
    return StopSignals::received() != 0;
}

constexpr int threadEndTimeoutMs = 5000;
} // namespace

/**
    The upload's lines on the output. While the stream runs a line is written only when the
    output takes it at once, and dropped otherwise: the upload thread waits for this thread
    at every message, so a write that blocks (a terminal paused with Ctrl-S, a pager, a full
    pipe nobody reads) would hold the stream still. Lines before and after the stream may
    wait lineWaitMs for room, once: after a wait that ran out they wait again only when the
    output has taken a line since. An outcome line the output does not take goes to the
    error output; when that has gone too, the exit status alone tells the outcome.
*/
class UploadCommand::Output final
{
public:
    explicit Output (const ConsoleStreams& streams)
        : console (streams)
    {
    }

    /** Whether the output takes a progress line at once; an output that has gone takes nothing more. */
    bool takesLineNow()
    {
        const auto takes = ! console.out.fail() && console.outputTakesLine (0);
        stalled = stalled && ! takes;
        return takes;
    }

    /** A line before the stream: written once the output has room, dropped when it has none in time. */
    void note (const juce::String& text)
    {
        if (takesLineSoon())
            console.out << text << std::endl;
    }

    /** A line of the outcome, after the bar's line (if any) is ended: on the output, or on the error output. */
    void outcome (ConsoleProgress* progress, const juce::String& text)
    {
        if (takesLineSoon())
        {
            if (progress != nullptr)
                progress->endLine();

            console.out << text << std::endl;

            if (! console.out.fail())
                return;
        }

        console.err << text << std::endl;
    }

    /** Ends the bar's line before a line on the error output, where the output takes it. */
    void endProgressLine (ConsoleProgress& progress)
    {
        if (takesLineSoon())
            progress.endLine();
    }

    // Lines outside the stream may wait this long for a blocked output; the stream itself never waits for it.
    static constexpr int lineWaitMs = 2000;

private:
    bool takesLineSoon()
    {
        if (console.out.fail())
            return false;

        const auto takes = console.outputTakesLine (stalled ? 0 : lineWaitMs);
        stalled = ! takes;
        return takes;
    }

    const ConsoleStreams& console;
    bool stalled = false; // a wait for room ran out, and the output has taken nothing since

    JUCE_DECLARE_NON_COPYABLE (Output)
};

/**
    The command's face of the upload flow: a refusal and the warning about other programs on
    the port go to the error output, and the port is updated anyway; what goes out is told just
    before the stream starts. Message thread.
*/
class UploadCommand::Face final : public UploadFlow::Face
{
public:
    Face (const ConsoleStreams& streams, std::function<void()> tellWhatGoesOut)
        : console (streams)
        , tell (std::move (tellWhatGoesOut))
    {
    }

    void portBusy (const juce::String& why) override
    {
        console.err << "firmflow upload: " << why << std::endl;
    }

    // A port shared with other programs still takes the update, with the user told who could spoil it.
    void askToShare (const juce::String& sharing, std::function<bool (bool updateAnyway)> answer) override
    {
        console.err << "firmflow upload: warning: " << sharing << std::endl;
        answer (true);
    }

    void passStarting() override { tell(); }

private:
    const ConsoleStreams& console;
    std::function<void()> tell;

    JUCE_DECLARE_NON_COPYABLE (Face)
};

UploadCommand::UploadCommand (juce::String port, juce::String path, bool simulate)
    : portWanted (std::move (port))
    , firmwarePath (std::move (path))
    , pedal (simulate ? std::make_shared<SimulatedPedal>() : nullptr)
{
}

int UploadCommand::run (const ConsoleStreams& console)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;

    const auto image = loadImageToSend (firmwarePath, console);

    if (! image.isUsable())
        return CommandLine::exitFailed;

    const auto& firmware = image.record;
    const auto& check = *image.check;

    MidiInterfaceClass transport (true, false, MidiDeviceLayerChoice::devices (pedal));

    const auto chosen = findPort (transport.getOutputPortsWithSockets(), portWanted, console);

    if (! chosen.has_value())
        return CommandLine::exitUsage;

    const auto* port = &*chosen;

    std::vector<size_t> lengths;

    for (const auto& message : check.getMessages())
        lengths.push_back (message.length);

    const auto numMessages = (int) lengths.size();
    Output output (console);
    ConsoleProgress progress (console.out, console.outIsTerminal, lengths);
    progress.dropWhenBusy ([&output]
                           { return output.takesLineNow(); });

    Face face (console, [&]
               {
                   output.note ("Sending " + (firmwarePath.isEmpty() ? "the built-in image, " + firmware->getDescription() + "," : "the image in " + firmwarePath)
                                + " to \"" + port->name + "\"");
                   output.note ("Image SHA-256 " + ImageFingerprint::sha256Of (firmware->getCodePtr(), (size_t) firmware->getSize()));
                   output.note (juce::String (numMessages) + " messages, " + juce::String ((juce::int64) check.getNumBytes()) + " bytes, about "
                                + ConsoleProgress::formatTime (progress.getTotalMs()) + " (Ctrl-C stops after the current message)"); });
    BasicSysexProtocolClass protocol (&transport, firmware.get());
    UploadFlow flow (transport, protocol, face);

    // Taken before the port opens, and kept until this upload has ended: a second Firmflow
    // must not mix its image into this one.
    if (! flow.lockPort (port->identifier, port->name))
        return CommandLine::exitFailed;

    // From here on Ctrl-C is the user's request to stop between messages, and an output
    // that goes away ends only the lines written to it.
    const StopSignals stopSignals;

    if (! openPort (transport, port->itemId))
    {
        console.err << "firmflow upload: the output port \"" << port->name << "\" could not be opened; nothing was sent" << std::endl;
        return CommandLine::exitFailed;
    }

    if (interrupted())
    {
        console.err << "firmflow upload: " << StopSignals::describe (StopSignals::received()) << " before the update began; nothing was sent" << std::endl;
        return StopSignals::exitStatusFor (StopSignals::received());
    }

    // The command answers the question about other programs itself: only a port gone since it opened stops the start.
    if (! flow.start())
    {
        console.err << "firmflow upload: the output port \"" << port->name << "\" could not be opened; nothing was sent" << std::endl;
        return CommandLine::exitFailed;
    }

    return stream (output, console, protocol, progress, numMessages);
}

std::optional<UploadCommand::Port> UploadCommand::findPort (const std::vector<Port>& ports, const juce::String& wanted, const ConsoleStreams& console)
{
    const auto match = PortMatcher::find (ports, wanted);

    if (match.isAmbiguous())
    {
        console.err << "firmflow upload: --port \"" << wanted << "\" matches more than one port; "
                    << "give its id, its full name or its identifier (id, name, identifier, socket):" << std::endl;
        PortsCommand::print (match.matches, console.err);
        return std::nullopt;
    }

    if (! match.isUnique())
    {
        listPortsAfter ("there is no output port \"" + wanted + "\"", ports, console);
        return std::nullopt;
    }

    return match.matches.front();
}

void UploadCommand::listPortsAfter (const juce::String& why, const std::vector<Port>& ports, const ConsoleStreams& console)
{
    if (const auto problem = MidiSystem::findProblem(); problem.isNotEmpty())
        console.err << "firmflow upload: " << problem << std::endl;

    console.err << "firmflow upload: " << why << "; " << (ports.empty() ? "there is no output port at all" : "the output ports are (id, name, identifier, socket):") << std::endl;
    PortsCommand::print (ports, console.err);
}

FirmwareSource::ImageFile UploadCommand::loadImageToSend (const juce::String& firmwarePath, const ConsoleStreams& console, const char* command)
{
    auto image = firmwarePath.isEmpty() ? FirmwareSource::builtInImage() : FirmwareSource::readImageFile (firmwarePath);

    if (image.record == nullptr && firmwarePath.isNotEmpty())
        console.err << "firmflow " << command << ": " << firmwarePath << ": " << image.whyNot << "; nothing was sent" << std::endl;
    else if (image.record != nullptr && ! image.check->isFit())
        console.err << "firmflow " << command << ": " << (firmwarePath.isEmpty() ? juce::String ("the built-in image") : firmwarePath)
                    << " is not fit to send; nothing was sent:\n"
                    << ImageProblemText::forUpload (*image.check) << std::flush;

    return image;
}

bool UploadCommand::openPort (MidiInterfaceClass& transport, int itemId) const
{
    const PortOpening opening (transport, itemId);
    return CommandLoop::runUntil ([&opening]
                                  { return opening.isSettled(); },
                                  PortOpening::timeoutMs())
           && opening.isOpen();
}

int UploadCommand::stream (Output& output, const ConsoleStreams& console, BasicSysexProtocolClass& protocol, ConsoleProgress& progress, int numMessages) const
{
    juce::String shownText;

    // A status line the output does not take at once is tried again on the next round.
    const auto showText = [&] (const juce::String& text)
    {
        if (text.isEmpty())
            shownText = text;

        if (text == shownText || ! output.takesLineNow())
            return;

        progress.endLine();
        console.out << text << std::endl;
        shownText = text;
    };

    // Told once the stream runs, so like the status lines it is dropped rather than waited for.
    if (const auto priority = juce::String ("pacing thread: ") + PacingPriority::describe (protocol.pacingThreadIsRealtime()); output.takesLineNow())
        console.out << priority << std::endl;

    // The protocol's thread takes the message-manager lock for every change it shows, so
    // this thread keeps the message loop running until the thread has ended.
    while (protocol.isThreadRunning() && ! interrupted())
    {
        CommandLoop::runFor (20);

        // The text before the outcome, which the protocol sets first: an ending text is then
        // always seen with its ending, and is left to the lines after the stream.
        const auto text = protocol.getProgressText();
        const auto outcome = protocol.getOutcome();

        if (outcome.kind != UploadOutcome::Kind::completed && ! outcome.pedalWasLost())
            showText (text);

        progress.show (outcome.messagesHandedOver);
    }

    if (interrupted())
    {
        // The exit request ends the pacing wait at once: nothing more goes out.
        protocol.signalThreadShouldExit();
        CommandLoop::runUntil ([&protocol]
                               { return ! protocol.isThreadRunning(); },
                               threadEndTimeoutMs);
        protocol.stopThread (threadEndTimeoutMs);

        const auto signal = StopSignals::received();
        const auto stopped = protocol.getOutcome();
        const auto sent = stopped.messagesHandedOver;
        const auto status = exitStatusFor (stopped, numMessages, signal);
        progress.show (sent);

        if (status == CommandLine::exitOk)
        {
            output.outcome (&progress, BasicSysexProtocolClass::completedText);
            return reportPedal (output, console, status);
        }

        output.endProgressLine (progress);
        console.err << "firmflow upload: " << StopSignals::describeStopAfter (signal, sent, numMessages) << std::endl;
        return reportPedal (output, console, status);
    }

    const auto finalText = protocol.getProgressText();
    const auto outcome = protocol.getOutcome();
    const auto status = exitStatusFor (outcome, numMessages, 0);
    progress.show (outcome.messagesHandedOver);

    // A lost pedal is told on the error output only, in the window's words, and fails the update.
    if (outcome.pedalWasLost())
    {
        output.endProgressLine (progress);
        const auto what = outcome.kind == UploadOutcome::Kind::pedalStalled ? BasicSysexProtocolClass::stalledWords : "the pedal was disconnected";
        console.err << "firmflow upload: update failed: " << what << " after message " << outcome.messagesHandedOver << " of " << numMessages
                    << ". The update is incomplete: reconnect the pedal in update mode and update it again before it is used." << std::endl;
        return reportPedal (output, console, status);
    }

    if (finalText != shownText && finalText.isNotEmpty())
        output.outcome (&progress, finalText);
    else
        output.endProgressLine (progress);

    if (status != CommandLine::exitOk)
        console.err << "firmflow upload: the update did not complete (" << finalText << ")" << std::endl;

    return reportPedal (output, console, status);
}

int UploadCommand::exitStatusFor (const UploadOutcome& outcome, int numMessages, int stopSignal)
{
    // Stopped in the wait after the closing message: every message has gone out, and the
    // update is as complete as if the wait had run to its end.
    if (stopSignal != 0)
        return outcome.messagesHandedOver == numMessages ? CommandLine::exitOk : StopSignals::exitStatusFor (stopSignal);

    return outcome.kind == UploadOutcome::Kind::completed ? CommandLine::exitOk : CommandLine::exitFailed;
}

int UploadCommand::reportPedal (Output& output, const ConsoleStreams& console, int status) const
{
    if (pedal == nullptr)
        return status;

    const auto verdict = pedal->getVerdict();
    output.outcome (nullptr, "Simulated pedal: " + verdict.describe());

    if (status == CommandLine::exitOk && ! verdict.isAccepted())
    {
        console.err << "firmflow upload: the simulated pedal did not accept the stream" << std::endl;
        return CommandLine::exitFailed;
    }

    return status;
}
