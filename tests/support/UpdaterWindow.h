#pragma once

#include "app/window/ContentComp.h"
#include "app/window/MainWindow.h"
#include "firmware/PedalSysexFormat.h"
#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/ProtocolBaseClass.h"
#include "support/MessageLoop.h"
#include "transport/InterfaceBaseClass.h"
#include "transport/SimulatedPedal.h"

#include <memory>

/**
    The updater's main window as the program builds it, with the simulated pedal offered,
    for tests that drive whole updates in the test process.

    The window always sends its image from a file (--firmware), as a user can ask it to: a
    short image's last messages come within a second, where the built-in image's come 83 s
    into an upload; and a window titled after a file of its own is never taken for the
    program's window by the tests that look for that on the same display.
*/
class UpdaterWindow final
{
public:
    /** Sends the given image; with none, a copy of the built-in image. */
    explicit UpdaterWindow (const PedalSysexFormat::Bytes& image = {})
    {
        if (image.empty())
            imageFile.getFile().replaceWithData (ZarnVibratoFirmwareClass::code, ZarnVibratoFirmwareClass::codeSize);
        else
            imageFile.getFile().replaceWithData (image.data(), image.size());

        window = std::make_unique<MainWindow> ("--simulate --firmware " + imageFile.getFile().getFullPathName().quoted());
        panel = window->getContentComp();
        pedal = panel->getSimulatedPedal();
    }

    /** Chooses the simulated pedal in the port selector (item 1: there are no real ports here). */
    void choosePedal()
    {
        panel->getTransport()->setOutputDevice (pedalItemId);

        // The transport's broadcast comes through the message loop, after the window's first
        // paint, which takes a while under the sanitizers.
        pumpMessagesUntil ([this] { return panel->getUpdateButton()->isEnabled(); }, 5000);
        pumpMessages (20);
    }

    void pressUpdate() { panel->buttonClicked (panel->getUpdateButton()); }

    /** What the pedal made of the stream; also after the window is gone. */
    SimulatedPedal::Verdict verdict() const { return pedal->getVerdict(); }

    juce::String statusLine() const { return panel->getProgressLabel()->getText(); }

    /** Deletes the window, as the application's shutdown does; the panel goes with it. */
    void destroy()
    {
        window.reset();
        panel = nullptr;
    }

    static constexpr int pedalItemId = 1;

    juce::TemporaryFile imageFile { ".syx" };
    std::unique_ptr<MainWindow> window;
    ContentComp* panel = nullptr;
    std::shared_ptr<SimulatedPedal> pedal;
};
