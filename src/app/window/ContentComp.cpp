#include "ContentComp.h"

#include "ExplainedTextButton.h"
#include "PercentProgressBar.h"
#include "ZarnHelpWindowClass.h"
#include "firmware/ImageProblemText.h"
#include "app/AnnouncementSeam.h"
#include "app/MessageBoxSeam.h"
#include "firmware/FirmwareFormFileClass.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/FirmwareSource.h"
#include "firmware/ImageFingerprint.h"
#include "lookandfeel/ColourScheme.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "transport/MidiDeviceLayerChoice.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/SimulatedPedal.h"

namespace
{
const juce::String progressPrefix ("Update progress: ");
} // namespace

ContentComp::ContentComp (MainWindow* owner, const WindowOptions& options)
    : ownerWindow (owner)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    if (options.simulate)
        simulatedPedal = std::make_shared<SimulatedPedal>();

    midiTransport = new MidiInterfaceClass (true, false, MidiDeviceLayerChoice::devices (simulatedPedal));
    transport = midiTransport;

    firmware = createFirmware (options.firmwarePath);
    imageSha256 = ImageFingerprint::sha256Of (firmware->getCodePtr(), (size_t) firmware->getSize());

    auto* sysexProtocol = new BasicSysexProtocolClass (transport, firmware);
    protocol = sysexProtocol;
    flow = std::make_unique<UploadFlow> (*midiTransport, *sysexProtocol, static_cast<UploadFlow::Face&> (*this));
    addAndMakeVisible (transport);

    protocol->addChangeListener (this);
    transport->addChangeListener (this);

    // The line names the image that will be sent: a file has no version to name, only its name.
    const auto infoText = firmwareFileName.isEmpty()
                              ? "This software updater will update your " + firmware->getProduct() + " firmware to version " + firmware->getVersionWithRevision()
                              : "This software updater will update your " + juce::String (FirmwareSource::productName) + " firmware with the image in " + firmwareFileName;
    infoLabel = new juce::Label (juce::String(), infoText);
    addAndMakeVisible (infoLabel);
    infoLabel->setTooltip (fingerprintText());
    infoLabel->setDescription (fingerprintDescription());

    step1Label = new juce::Label (juce::String(), "STEP1");
    addAndMakeVisible (step1Label);
    step2Label = new juce::Label (juce::String(), "STEP2");
    addAndMakeVisible (step2Label);

    // The selector's caption names no pedal, and the toolkit would name it by the chosen port.
    for (auto* child : transport->getChildren())
        if (child->getName() == MidiInterfaceClass::outputSelectorName)
            child->setTitle (step1Label->getText() + ": the pedal's MIDI port");

    // A disabled button says why, where the toolkit would leave it out of a screen reader's reach.
    auto* explainedUpdateButton = new ExplainedTextButton ("update", "click here to update the product");
    explainedUpdateButton->whyDisabled = [this] { return whyUpdateIsUnavailable(); };
    updateButton = explainedUpdateButton;
    addAndMakeVisible (updateButton);
    updateButton->addListener (this);
    updateButton->setConnectedEdges (juce::Button::ConnectedOnLeft);
    setUpdateButtonState();

    progress = 0.0;
    progressBar = new PercentProgressBar (progress);
    addAndMakeVisible (progressBar);

    progressLabel = new juce::Label (juce::String(), "Update progress:");
    progressLabel->attachToComponent (progressBar, false);
    progressBar->setTitle (progressLabel->getText().trimCharactersAtEnd (":"));

    helpButton = new juce::TextButton ("Help", "click here to get help");
    addAndMakeVisible (helpButton);
    helpButton->addListener (this);
    helpButton->setDescription (helpKeyDescription());

    shortcuts.onHelp = [this] { showHelp(); };
    shortcuts.onCopyFingerprint = [this] { copyFingerprint(); };

    // A failure's words are longer than the status line: they show whole below the bar too.
    failureLabel = new juce::Label();
    failureLabel->setJustificationType (juce::Justification::topLeft);
    failureLabel->setColour (juce::Label::textColourId, ColourScheme::failureText);
    addAndMakeVisible (failureLabel);

    // With the simulated pedal on offer, its verdict on each upload shows below the bar.
    if (simulatedPedal != nullptr)
    {
        verdictLabel = new juce::Label();
        addAndMakeVisible (verdictLabel);
    }
}

ContentComp::~ContentComp()
{
    setKeepingAwake (false);

    // Hand the default look-and-feel back while every widget still exists: windows on the
    // desktop re-lay out their content when it changes, and the member must not be destroyed
    // while the toolkit still holds it.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // The upload thread uses the transport and the image: stop it before either goes.
    if (protocol != nullptr)
    {
        delete protocol;
        protocol = nullptr;
    }

    flow.reset();

    cancelPendingUpdate();
    deleteAllChildren();

    if (firmware != nullptr)
    {
        delete firmware;
        firmware = nullptr;
    }

    if (helpWindow != nullptr)
    {
        delete helpWindow;
        helpWindow = nullptr;
    }
}

FirmwareBaseClass* ContentComp::createFirmware (const juce::String& path)
{
    if (path.isEmpty())
        return FirmwareSource::createBuiltIn().release();

    auto image = FirmwareSource::readImageFile (path);

    if (image.record == nullptr)
    {
        // A huge file is refused in the window's own words; any other as the record tells it.
        if (image.problem == FirmwareImageCheck::FileProblem::tooLarge)
            tellFileNotUsed (path, "is too large", "it is " + image.whyNot);
        else if (! image.isToldAlready)
            FirmwareFormFileClass::tellNotUsed (path, image.problem);

        return FirmwareSource::createBuiltIn().release();
    }

    if (! image.isUsable())
    {
        tellFileNotUsed (path, "is damaged", "it is damaged: " + ImageProblemText::summary (*image.check));
        return FirmwareSource::createBuiltIn().release();
    }

    firmwareFileName = FirmwareSource::resolve (path).getFileName();
    return image.record.release();
}

void ContentComp::tellFileNotUsed (const juce::String& path, const juce::String& titleEnding, const juce::String& why)
{
    MessageBoxSeam::show (juce::MessageBoxIconType::NoIcon,
                          "File " + path + " " + titleEnding,
                          "A firmware file was specified, but " + why + ".\n The application will use the built-in firmware version.");
}

juce::String ContentComp::fingerprintText() const
{
    return "SHA-256 of the image: " + imageSha256;
}

juce::String ContentComp::fingerprintDescription() const
{
    return fingerprintText() + ". " + PanelShortcuts::copyFingerprintKey.getTextDescription() + " copies it.";
}

juce::String ContentComp::helpKeyDescription()
{
    return PanelShortcuts::helpKey.getTextDescription() + " opens the help from anywhere in the window.";
}

void ContentComp::copyFingerprint()
{
    juce::SystemClipboard::copyTextToClipboard (imageSha256);
    AnnouncementSeam::announce ("SHA-256 of the image copied", AnnouncementSeam::Priority::medium);
}

void ContentComp::showHelp()
{
    // As the help button shows it; one already open comes to the front with the focus.
    auto& help = helpWindowMade();

    if (help.isVisible())
    {
        help.toFront (true);
        return;
    }

    help.setVisible (true);
    help.centreWithSize (550, 400);
}

juce::String ContentComp::whyUpdateIsUnavailable()
{
    return transport->IsConnected() ? updateRunningText : portNotChosenText;
}

juce::DocumentWindow* ContentComp::getHelpWindow()
{
    return &helpWindowMade();
}

ZarnHelpWindowClass& ContentComp::helpWindowMade()
{
    if (helpWindow == nullptr)
    {
        helpWindow = new ZarnHelpWindowClass();
        helpWindow->centreWithSize (550, 400);
    }

    return *helpWindow;
}

void ContentComp::resized()
{
    const auto w = getWidth();

    infoLabel->setBounds (10, 15, w - 20, 50);
    helpButton->setBounds (w - 104, 2, 94, 30);
    step1Label->setBounds (10, infoLabel->getBottom() + 5, w - 20, 30);
    transport->setBounds (10, step1Label->getBottom() + 5, w - 20, transport->getHeight());
    step2Label->setBounds (10, transport->getBottom() + 10, w - 20, 30);
    updateButton->setBounds (w - 104, step2Label->getBottom() + 20, 94, 30);
    progressBar->setBounds (10, step2Label->getBottom() + 20, w - 114, 30);

    failureLabel->setBounds (10, progressBar->getBottom() + 10, w - 20, 40);

    if (verdictLabel != nullptr)
        verdictLabel->setBounds (10, failureLabel->getBottom() + 5, w - 20, 30);

    if (helpWindow != nullptr)
        helpWindow->centreWithSize (550, 400);
}

UploadOutcome ContentComp::getOutcome() const
{
    return flow->getOutcome();
}

int ContentComp::getMessagesSentInPass() const
{
    return getOutcome().messagesHandedOver;
}

int ContentComp::getNumMessages() const
{
    return (int) FirmwareImageCheck (firmware->getCodePtr(), (size_t) firmware->getSize()).getMessages().size();
}

void ContentComp::buttonClicked (juce::Button* button)
{
    if (button == updateButton)
    {
        if (transport->IsConnected())
            flow->start();
        else
            MessageBoxSeam::show (juce::MessageBoxIconType::WarningIcon, juce::String(), "Please select an output device:");
    }
    else if (button == helpButton)
    {
        auto& help = helpWindowMade();
        help.setVisible (! help.isVisible());
        help.centreWithSize (550, 400);
    }
}

void ContentComp::portBusy (const juce::String& why)
{
    MessageBoxSeam::show (juce::MessageBoxIconType::WarningIcon, juce::String(), why);
}

void ContentComp::askToShare (const juce::String& sharing, std::function<bool (bool updateAnyway)> answer)
{
    // The flow keeps the port's lock while the user decides, so that no other Firmflow starts on it meanwhile.
    updateButton->setEnabled (false);

    MessageBoxSeam::ask (juce::MessageBoxIconType::WarningIcon,
                         juce::String(),
                         sharing + " Close them, or update anyway.",
                         { "Cancel", "Update anyway" },
                         [safeThis = juce::Component::SafePointer<ContentComp> (this), answer = std::move (answer)] (int choice)
                         {
                             // Gone with the window: so is its flow, and the question with it.
                             if (safeThis == nullptr)
                                 return;

                             if (! answer (choice == 1))
                                 safeThis->setUpdateButtonState();
                         });
}

void ContentComp::passStarting()
{
    progress = 0.0;
}

void ContentComp::passStarted()
{
    updateButton->setEnabled (false);

    // After the protocol's reset, whose broadcast still finds the previous pass's failure shown.
    lastUploadFailed = false;
    failureLabel->setText ({}, juce::dontSendNotification);
    showVerdict (false);
    setKeepingAwake (true);
}

void ContentComp::changeListenerCallback (juce::ChangeBroadcaster* broadcaster)
{
    // The toolkit names the broadcaster base; the panel knows the transport as a transport.
    if (broadcaster == transport)
        changeListenerCallback (static_cast<void*> (transport));
    else
        changeListenerCallback (static_cast<void*> (broadcaster));
}

void ContentComp::changeListenerCallback (void* object)
{
    if (object == transport)
        transportChanged();
    else if (object == protocol)
        protocolChanged();

    repaint();
}

void ContentComp::transportChanged()
{
    // A pass that failed has ended where its bar stopped: it holds the transport no longer.
    const auto uploading = progress != 0.0 && progress != ProtocolBaseClass::Done && ! lastUploadFailed;
    transport->setEnabled (! (uploading && transport->isEnabled()));
    setUpdateButtonState();
}

void ContentComp::protocolChanged()
{
    const auto shown = protocol->getProgress();

    // The progress bar reads `progress` from its timer on the message thread; a callback
    // on the upload thread hands the value over there.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        progress = shown;
    else
        triggerAsyncUpdate();

    if (shown == ProtocolBaseClass::Done)
    {
        updateButton->setEnabled (true);
        transport->setEnabled (true);
    }

    const auto text = protocol->getProgressText();
    progressLabel->setText (progressPrefix + text, juce::dontSendNotification);
    // Decided on the outcome, never on the words: they are the user's to read.
    const auto outcome = getOutcome();
    statusAnnouncer.statusShown (text, shown, outcome);

    // An image that failed its check was never sent: the user may try again.
    if (outcome.kind == UploadOutcome::Kind::damagedImage)
        setUpdateButtonState();

    // The pedal went away: the pass is over. The transport, given back by the protocol, drops
    // the lost port, and the button follows the port as for any dropped port. The outcome is
    // set just before the text that tells it: the label follows the text until it arrives.
    if (outcome.pedalWasLost())
    {
        failureLabel->setText (text, juce::dontSendNotification);

        if (! lastUploadFailed)
        {
            lastUploadFailed = true;
            setUpdateButtonState();
        }
    }

    const auto ended = outcome.kind == UploadOutcome::Kind::completed || outcome.kind == UploadOutcome::Kind::damagedImage || lastUploadFailed;

    if (ended)
    {
        setKeepingAwake (false);
        showVerdict (true);
    }
}

void ContentComp::showVerdict (bool shouldShow)
{
    if (verdictLabel != nullptr && simulatedPedal != nullptr)
        verdictLabel->setText (shouldShow ? "Simulated pedal: " + simulatedPedal->getVerdict().describe() : juce::String(), juce::dontSendNotification);
}

void ContentComp::setKeepingAwake (bool shouldKeepAwake)
{
    // The screen saver's lock screen or a suspend would leave the pedal half-written.
    if (keepingAwake != shouldKeepAwake)
        juce::Desktop::setScreenSaverEnabled (! shouldKeepAwake);

    keepingAwake = shouldKeepAwake;
}

void ContentComp::handleAsyncUpdate()
{
    progress = protocol->getProgress();
}

void ContentComp::setUpdateButtonState()
{
    const auto connected = transport->IsConnected();
    const auto colour = connected ? ColourScheme::updateButtonConnected : ColourScheme::updateButtonDisconnected;

    updateButton->setEnabled (connected);
    updateButton->setColour (juce::TextButton::buttonColourId, colour);
    updateButton->setColour (juce::TextButton::buttonOnColourId, colour);
}
