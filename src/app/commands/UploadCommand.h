#pragma once

#include "ConsoleStreams.h"
#include "firmware/FirmwareSource.h"
#include "protocol/UploadOutcome.h"
#include "transport/MidiInterfaceClass.h"

#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class BasicSysexProtocolClass;
class ConsoleProgress;
class MidiInterfaceClass;
class SimulatedPedal;

/**
    `firmflow upload --port ID|NAME [--firmware FILE.syx] [--simulate]`: a whole update with
    no window, through the same transport, protocol and upload flow as the window; nothing is
    sent unless the image is fit to send and the port opens.
    Main thread, running the message loop while the protocol thread streams the image.
*/
class UploadCommand final
{
public:
    UploadCommand (juce::String port, juce::String firmwarePath, bool simulate);

    /** The exit status: 0 updated, 1 failed, 2 the port is not listed, 130, 143, 129 stopped by SIGINT, SIGTERM, SIGHUP. */
    int run (const ConsoleStreams& console);

    /**
        The exit status of a pass that ended with this outcome, before the simulated pedal's
        verdict: stopped by that signal (0 for none) unless every message had gone out.
    */
    static int exitStatusFor (const UploadOutcome& outcome, int numMessages, int stopSignal);

    /** The image to send (built in when the path is empty); unless it is usable, why not is told on the error output. */
    static FirmwareSource::ImageFile loadImageToSend (const juce::String& firmwarePath, const ConsoleStreams& console, const char* command = "upload");

    using Port = MidiInterfaceClass::Port;

    /** The port --port means; none, with the matches or the list told on the error output, when it is not one port (a usage error). */
    static std::optional<Port> findPort (const std::vector<Port>& ports, const juce::String& wanted, const ConsoleStreams& console);

    /** Tells why no port was taken, then the ports there are (or that there is no MIDI system). */
    static void listPortsAfter (const juce::String& why, const std::vector<Port>& ports, const ConsoleStreams& console);

private:
    bool openPort (MidiInterfaceClass& transport, int itemId) const;
    class Output;
    class Face;

    int stream (Output& output, const ConsoleStreams& console, BasicSysexProtocolClass& protocol, ConsoleProgress& progress, int numMessages) const;
    int reportPedal (Output& output, const ConsoleStreams& console, int status) const;

    const juce::String portWanted;
    const juce::String firmwarePath;
    std::shared_ptr<SimulatedPedal> pedal; // with --simulate

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UploadCommand)
};
