#pragma once

#include "PanelShortcuts.h"
#include "StatusAnnouncer.h"
#include "WindowOptions.h"
#include "app/UploadFlow.h"
#include "lookandfeel/TemplateLookAndFeel.h"
#include "protocol/SourceChangeBroadcaster.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainWindow;
class ZarnHelpWindowClass;
class InterfaceBaseClass;
class ProtocolBaseClass;
class FirmwareBaseClass;
class SimulatedPedal;
class MidiInterfaceClass;

/**
    The updater panel: builds the look-and-feel, the help window, the MIDI transport, the
    firmware image and the upload protocol, lays out the widgets and follows the transport
    and the protocol.
    Message thread; the progress callbacks on the upload thread, under the message-manager lock.
*/
class ContentComp final : public juce::Component,
                          public juce::Button::Listener,
                          public juce::ChangeListener,
                          public SourceChangeBroadcaster::Listener,
                          private UploadFlow::Face,
                          private juce::AsyncUpdater
{
public:
    /**
        The options may ask for the simulated pedal too, and for an image file, which is sent
        instead of the built-in image when it can be read and is fit to send; otherwise a box
        says why and the built-in image is used.
    */
    ContentComp (MainWindow* ownerWindow, const WindowOptions& options);
    ~ContentComp() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The transport's broadcasts; forwarded with the transport as the changed object. */
    void changeListenerCallback (juce::ChangeBroadcaster* broadcaster) override;

    /** A change message naming object: the transport or the protocol. */
    void changeListenerCallback (void* object) override;

    FirmwareBaseClass* getFirmware() const noexcept { return firmware; }

    /** The image's fingerprint in one line, as the info line's tooltip shows it on request. */
    juce::String fingerprintText() const;

    /** The fingerprint and the key that copies it, as a screen reader reads the info line. */
    juce::String fingerprintDescription() const;

    /** The keys the window hands to the panel wherever its focus is: F1, the copy key. */
    juce::KeyListener& getShortcuts() noexcept { return shortcuts; }

    /** What a screen reader is told of the help button: it has a key of its own. */
    static juce::String helpKeyDescription();

    /** Why the update button cannot be pressed, as a screen reader is told. */
    static constexpr const char* portNotChosenText = "The pedal's MIDI port is not chosen yet (STEP1).";
    static constexpr const char* updateRunningText = "An update is running.";

    /** The upload protocol; the main window stops its thread when it closes. */
    ProtocolBaseClass* protocol = nullptr;

    /** The panel's widgets, for tests and screenshots. */
    juce::TextButton* getUpdateButton() const noexcept { return updateButton; }
    juce::TextButton* getHelpButton() const noexcept { return helpButton; }
    juce::ProgressBar* getProgressBar() const noexcept { return progressBar; }
    juce::Label* getProgressLabel() const noexcept { return progressLabel; }
    juce::Label* getInfoLabel() const noexcept { return infoLabel; }
    juce::Label* getStep1Label() const noexcept { return step1Label; }
    juce::Label* getStep2Label() const noexcept { return step2Label; }
    juce::Label* getVerdictLabel() const noexcept { return verdictLabel; }
    juce::Label* getFailureLabel() const noexcept { return failureLabel; }
    InterfaceBaseClass* getTransport() const noexcept { return transport; }
    /** The transport, typed as the MIDI transport the panel made: no cast reaches past getTransport(). */
    MidiInterfaceClass& getMidiTransport() const noexcept { return *midiTransport; }
    /** The help window, made at its first use: making it costs half the start-up's time. */
    juce::DocumentWindow* getHelpWindow();
    double getShownProgress() const noexcept { return progress; }

    /** How the latest pass ended, or that it runs. Any thread. */
    UploadOutcome getOutcome() const;

    /** The messages handed to the port since the latest pass began (any thread), and the image's count of messages: what a stop tells. */
    int getMessagesSentInPass() const;
    int getNumMessages() const;

    /** The simulated pedal offered with --simulate, or null. */
    std::shared_ptr<SimulatedPedal> getSimulatedPedal() const { return simulatedPedal; }

private:
    /** The image of the given file, or the built-in one; owned by the panel. */
    FirmwareBaseClass* createFirmware (const juce::String& path);
    static void tellFileNotUsed (const juce::String& path, const juce::String& titleEnding, const juce::String& why);

    void portBusy (const juce::String& why) override;
    void askToShare (const juce::String& sharing, std::function<bool (bool updateAnyway)> answer) override;
    void passStarting() override;
    void passStarted() override;

    void setUpdateButtonState();
    void transportChanged();
    void protocolChanged();
    void handleAsyncUpdate() override;
    void showVerdict (bool shouldShow);
    void setKeepingAwake (bool shouldKeepAwake);
    ZarnHelpWindowClass& helpWindowMade();
    void showHelp();
    void copyFingerprint();
    juce::String whyUpdateIsUnavailable();

    ZarnHelpWindowClass* helpWindow = nullptr;
    MainWindow* ownerWindow = nullptr;
    InterfaceBaseClass* transport = nullptr;
    MidiInterfaceClass* midiTransport = nullptr; // the transport, as made; a child component like it
    juce::TextButton* updateButton = nullptr;
    juce::ProgressBar* progressBar = nullptr;
    juce::Label* progressLabel = nullptr;
    double progress = 0.0; // read by the progress bar's timer; written on the message thread only
    juce::TextButton* helpButton = nullptr;
    juce::Label* infoLabel = nullptr;
    juce::Label* step1Label = nullptr;
    juce::Label* step2Label = nullptr;
    juce::Label* failureLabel = nullptr; // below the bar: why the latest pass failed, whole
    juce::Label* verdictLabel = nullptr; // with the simulated pedal only
    bool lastUploadFailed = false; // the latest pass stopped because the pedal was lost
    bool keepingAwake = false; // the screen saver is held off while an upload runs
    FirmwareBaseClass* firmware = nullptr;
    juce::String imageSha256; // of the image above, worked out once: the tooltip, the description and the copy key show it
    juce::String firmwareFileName; // the file the image came from; empty for the built-in image
    std::shared_ptr<SimulatedPedal> simulatedPedal;
    TemplateLookAndFeel lookAndFeel;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    std::unique_ptr<UploadFlow> flow; // let go after the protocol: the port stays locked until its thread has stopped
    PanelShortcuts shortcuts;
    StatusAnnouncer statusAnnouncer; // says each status shown on the status line

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComp)
};
