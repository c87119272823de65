#include "UploadCommand.h"

#include "CommandLine.h"
#include "ConsoleProgress.h"
#include "ConsoleStreams.h"
#include "PortMatcher.h"
#include "PortsCommand.h"
#include "TimeLimit.h"
#include "UploadLock.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/FirmwareSource.h"
#include "firmware/ImageFingerprint.h"
#include "firmware/ImageProblemText.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "transport/CountingDeviceLayer.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/MidiSystem.h"
#include "transport/SimulatedPedal.h"

#include <algorithm>
#include <array>
#include <csignal>

namespace
{
volatile std::sig_atomic_t interruptSignal = 0; // the signal that asked to stop; 0 while none did

// Declared before it is defined: with C linkage the handler is visible outside this file.
extern "C" void noteInterrupt (int);

extern "C" void noteInterrupt (int signalNumber)
{
    interruptSignal = signalNumber;
}

/**
    While it lives, Ctrl-C (SIGINT), SIGTERM (a service manager, kill) and SIGHUP (the
    terminal closed) only note the signal, which the upload looks at between messages: the
    message going out is finished, nothing is cut in half.
*/
class InterruptCatcher final
{
public:
    InterruptCatcher()
    {
        interruptSignal = 0;

        for (size_t i = 0; i < signals.size(); ++i)
            previous[i] = std::signal (signals[i], noteInterrupt);
    }

    ~InterruptCatcher()
    {
        for (size_t i = 0; i < signals.size(); ++i)
            std::signal (signals[i], previous[i]);
    }

private:
    using Handler = void (*) (int);

   #ifdef SIGHUP
    static constexpr std::array<int, 3> signals { SIGINT, SIGTERM, SIGHUP };
   #else
    static constexpr std::array<int, 2> signals { SIGINT, SIGTERM };
   #endif
    std::array<Handler, signals.size()> previous {};

    JUCE_DECLARE_NON_COPYABLE (InterruptCatcher)
};

bool interrupted() noexcept
{
    return interruptSignal != 0;
}

/** As shells report a program ended by a signal: 130 for Ctrl-C, 143 for SIGTERM, 129 for SIGHUP. */
int interruptedStatus() noexcept
{
    return CommandLine::exitSignalBase + (int) interruptSignal;
}

/** How the stop is told: Ctrl-C plainly, the others by name. */
juce::String interruptedWord()
{
    if (interruptSignal == SIGTERM)
        return "stopped by SIGTERM";

   #ifdef SIGHUP
    if (interruptSignal == SIGHUP)
        return "stopped by SIGHUP";
   #endif

    return "interrupted";
}

/** Notes each broadcast of the transport, which it makes when a port is chosen. */
class BroadcastWatcher final : public juce::ChangeListener
{
public:
    explicit BroadcastWatcher (juce::ChangeBroadcaster& b)
        : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~BroadcastWatcher() override { broadcaster.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { heard = true; }

    bool heard = false;

private:
    juce::ChangeBroadcaster& broadcaster;

    JUCE_DECLARE_NON_COPYABLE (BroadcastWatcher)
};

/** Runs the message loop on this thread until done() or the time-out; false on the time-out. */
bool runLoopUntil (const std::function<bool()>& done, int timeoutMs)
{
    const TimeLimit limit (timeoutMs);

    while (! done())
    {
        if (limit.hasPassed())
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

constexpr int portOpenTimeoutMs = 5000;
constexpr int threadEndTimeoutMs = 5000;
} // namespace

UploadCommand::UploadCommand (juce::String port, juce::String path, bool simulate)
    : portWanted (std::move (port))
    , firmwarePath (std::move (path))
    , pedal (simulate ? std::make_shared<SimulatedPedal>() : nullptr)
{
}

int UploadCommand::run (const ConsoleStreams& console)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;

    const auto image = loadFirmware (console);

    if (image.record == nullptr)
        return CommandLine::exitFailed;

    const auto& firmware = image.record;
    const auto& check = *image.check;

    if (! check.isFit())
    {
        console.err << "firmflow upload: " << (firmwarePath.isEmpty() ? juce::String ("the built-in image") : firmwarePath)
                    << " is not fit to send; nothing was sent:\n"
                    << ImageProblemText::forUpload (check) << std::flush;
        return CommandLine::exitFailed;
    }

    auto counting = std::make_unique<CountingDeviceLayer> (PortsCommand::devices (pedal));
    const auto& counter = *counting;
    MidiInterfaceClass transport (true, false, std::move (counting));

    const auto ports = transport.getOutputPorts();
    const auto match = PortMatcher::find (ports, portWanted);

    if (match.isAmbiguous())
    {
        console.err << "firmflow upload: --port \"" << portWanted << "\" matches more than one port; "
                    << "give its id, its full name or its identifier (id, name, identifier):" << std::endl;
        PortsCommand::print (match.matches, console.err);
        return CommandLine::exitUsage;
    }

    if (! match.isUnique())
    {
        if (const auto problem = MidiSystem::findProblem(); problem.isNotEmpty())
            console.err << "firmflow upload: " << problem << std::endl;

        console.err << "firmflow upload: there is no output port \"" << portWanted << "\"; "
                    << (ports.empty() ? "there is no output port at all" : "the output ports are (id, name, identifier):") << std::endl;
        PortsCommand::print (ports, console.err);
        return CommandLine::exitUsage;
    }

    const auto* port = &match.matches.front();

    // Held until this upload has ended: a second Firmflow must not mix its image into this one.
    const UploadLock portLock (port->identifier);

    if (! portLock.isHeld())
    {
        console.err << "firmflow upload: " << UploadLock::describeBusy (port->name) << std::endl;
        return CommandLine::exitFailed;
    }

    // From here on Ctrl-C is the user's request to stop between messages.
    const InterruptCatcher interruptCatcher;

    if (! openPort (transport, port->itemId))
    {
        console.err << "firmflow upload: the output port \"" << port->name << "\" could not be opened; nothing was sent" << std::endl;
        return CommandLine::exitFailed;
    }

    if (interrupted())
    {
        console.err << "firmflow upload: " << interruptedWord() << " before the update began; nothing was sent" << std::endl;
        return interruptedStatus();
    }

    // A port shared with other programs still takes the update, with the user told who could spoil it.
    if (const auto claim = transport.claimOutputForUpload(); ! claim.alone)
        console.err << "firmflow upload: warning: " << MidiInterfaceClass::describeSharing (port->name, claim) << std::endl;

    console.out << "Sending " << (firmwarePath.isEmpty() ? "the built-in image, " + firmware->getDescription() + "," : "the image in " + firmwarePath)
                << " to \"" << port->name << "\"" << std::endl;
    console.out << "Image SHA-256 " << ImageFingerprint::sha256Of (firmware->getCodePtr(), (size_t) firmware->getSize()) << std::endl;
    return stream (console, transport, *firmware, check, counter);
}

FirmwareSource::ImageFile UploadCommand::loadFirmware (const ConsoleStreams& console) const
{
    if (firmwarePath.isEmpty())
        return FirmwareSource::builtInImage();

    auto image = FirmwareSource::readImageFile (firmwarePath);

    if (image.record == nullptr)
        console.err << "firmflow upload: " << firmwarePath << ": " << image.whyNot << "; nothing was sent" << std::endl;

    return image;
}

bool UploadCommand::openPort (MidiInterfaceClass& transport, int itemId) const
{
    // As a user's choice: the transport opens the device at once and tells its listeners
    // later, after the selector's own notification, which opens the device once more.
    // Only then is the choice settled and the port safe to stream to.
    BroadcastWatcher watcher (transport);
    transport.setOutputDevice (itemId);

    return runLoopUntil ([&watcher]
                         { return watcher.heard; },
                         portOpenTimeoutMs)
           && transport.IsConnected();
}

int UploadCommand::stream (const ConsoleStreams& console, MidiInterfaceClass& transport, FirmwareBaseClass& firmware, const FirmwareImageCheck& check, const CountingDeviceLayer& counter) const
{
    std::vector<size_t> lengths;

    for (const auto& message : check.getMessages())
        lengths.push_back (message.length);

    const auto numMessages = (int) lengths.size();
    ConsoleProgress progress (console.out, console.outIsTerminal, lengths);
    console.out << numMessages << " messages, " << check.getNumBytes() << " bytes, about "
                << ConsoleProgress::formatTime (progress.getTotalMs()) << " (Ctrl-C stops after the current message)" << std::endl;

    BasicSysexProtocolClass protocol (&transport, &firmware);
    juce::String shownText;

    const auto showText = [&] (const juce::String& text)
    {
        if (text != shownText && text.isNotEmpty())
        {
            progress.endLine();
            console.out << text << std::endl;
        }

        shownText = text;
    };

    protocol.Upload();

    // The protocol's thread takes the message-manager lock for every change it shows, so
    // this thread keeps the message loop running until the thread has ended.
    while (protocol.isThreadRunning() && ! interrupted())
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (const auto text = protocol.getProgressText();
            text != BasicSysexProtocolClass::completedText && ! text.startsWith (BasicSysexProtocolClass::failedTextStart))
            showText (text);

        progress.show (counter.getMessagesSent());
    }

    if (interrupted())
    {
        // The exit request ends the pacing wait at once: nothing more goes out.
        protocol.signalThreadShouldExit();
        runLoopUntil ([&protocol]
                      { return ! protocol.isThreadRunning(); },
                      threadEndTimeoutMs);
        protocol.stopThread (threadEndTimeoutMs);

        // Stopped in the wait after the closing message: every message has gone out, and
        // the update is as complete as if the wait had run to its end.
        if (counter.getMessagesSent() == numMessages)
        {
            progress.show (counter.getMessagesSent());
            showText (BasicSysexProtocolClass::completedText);
            progress.endLine();
            return reportPedal (console, CommandLine::exitOk);
        }

        progress.endLine();
        console.err << "firmflow upload: " << interruptedWord() << " after " << counter.getMessagesSent() << " of " << numMessages << " messages. "
                    << "The update is incomplete: the pedal must be updated again before it is used." << std::endl;
        return reportPedal (console, interruptedStatus());
    }

    const auto finalText = protocol.getProgressText();
    progress.show (counter.getMessagesSent());

    // A lost pedal is told on the error output only, in the window's words, and fails the update.
    if (finalText.startsWith (BasicSysexProtocolClass::failedTextStart))
    {
        progress.endLine();
        const auto what = finalText.contains (BasicSysexProtocolClass::stalledWords) ? BasicSysexProtocolClass::stalledWords : "the pedal was disconnected";
        console.err << "firmflow upload: update failed: " << what << " after message " << counter.getMessagesSent() << " of " << numMessages
                    << ". The update is incomplete: reconnect the pedal in update mode and update it again before it is used." << std::endl;
        return reportPedal (console, CommandLine::exitFailed);
    }

    showText (finalText);
    progress.endLine();

    if (protocol.getProgressText() != BasicSysexProtocolClass::completedText)
    {
        console.err << "firmflow upload: the update did not complete (" << protocol.getProgressText() << ")" << std::endl;
        return reportPedal (console, CommandLine::exitFailed);
    }

    return reportPedal (console, CommandLine::exitOk);
}

int UploadCommand::reportPedal (const ConsoleStreams& console, int status) const
{
    if (pedal == nullptr)
        return status;

    const auto verdict = pedal->getVerdict();
    console.out << "Simulated pedal: " << verdict.describe() << std::endl;

    if (status == CommandLine::exitOk && ! verdict.isAccepted())
    {
        console.err << "firmflow upload: the simulated pedal did not accept the stream" << std::endl;
        return CommandLine::exitFailed;
    }

    return status;
}
