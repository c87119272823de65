#include "UploadFlow.h"

#include "UploadLock.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "transport/MidiInterfaceClass.h"

UploadFlow::UploadFlow (MidiInterfaceClass& transportToUse, BasicSysexProtocolClass& protocolToRun, Face& faceToUse)
    : transport (transportToUse)
    , protocol (protocolToRun)
    , face (faceToUse)
{
}

bool UploadFlow::lockPort (const juce::String& identifier, const juce::String& name)
{
    // The previous pass's lock goes first: the lock refuses a second take, also within one process.
    keeper.release();
    nextLock.reset();
    portName = name;

    // One upload per port across every Firmflow: nothing goes out while another streams to it.
    auto lock = std::make_unique<UploadLock> (identifier);

    if (! lock->isHeld())
    {
        face.portBusy (UploadLock::describeBusy (name));
        return false;
    }

    nextLock = std::move (lock);
    return true;
}

bool UploadFlow::start()
{
    if (nextLock == nullptr)
    {
        // Without a port the transport has open there is nothing to lock (nor to send to).
        const auto port = transport.getOpenOutputPort();
        keeper.release();
        portName = port.has_value() ? port->name : juce::String();

        if (port.has_value() && ! lockPort (port->identifier, port->name))
            return false;
    }

    const auto passesBefore = passesStarted;

    // A port other programs share can take their MIDI between the image's messages: the face decides.
    if (const auto claim = transport.claimOutputForUpload(); ! claim.alone)
        face.askToShare (MidiInterfaceClass::describeSharing (portName, claim), [this] (bool updateAnyway)
                         { return answerToShare (updateAnyway); });
    else
        startPass();

    return passesStarted != passesBefore;
}

bool UploadFlow::answerToShare (bool updateAnyway)
{
    // The port may have gone while the user thought about it.
    if (updateAnyway && transport.IsConnected())
    {
        startPass();
        return true;
    }

    transport.releaseOutputAfterUpload();
    nextLock.reset();
    return false;
}

void UploadFlow::startPass()
{
    face.passStarting();
    protocol.Upload();
    keeper.keep (std::move (nextLock), protocol);
    ++passesStarted;
    face.passStarted();
}

UploadOutcome UploadFlow::getOutcome() const
{
    return protocol.getOutcome();
}
