#include "ProtocolBaseClass.h"
#include "MessageThreadLock.h"

bool autoupdate = false;

ProtocolBaseClass::ProtocolBaseClass (InterfaceBaseClass* transportToUse, FirmwareBaseClass* firmwareToUse)
    : juce::Thread ("Protocol Thread"),
      transport (transportToUse),
      firmware (firmwareToUse)
{
    addListener (&exitWaker);
}

ProtocolBaseClass::~ProtocolBaseClass()
{
    // Each concrete protocol has stopped the thread in its own destructor by now.
    removeListener (&exitWaker);
}

void ProtocolBaseClass::Upload()
{
    if (! isThreadRunning())
    {
        setProgress (0.0);
        startThread (juce::Thread::Priority::low);
    }
    else if (getProgress() == Done)
    {
        setProgress (0.0);
    }
}

bool ProtocolBaseClass::setTransportEnabled (bool shouldBeEnabled)
{
    // Naming this thread lets the wait end when the owner, on the message thread, is
    // itself waiting in stopThread for this thread to finish; a quit under way ends it too.
    const MessageThreadLock mml (this);

    if (! mml.lockWasGained())
        return false;

    transport->setEnabled (shouldBeEnabled);
    return true;
}

void ProtocolBaseClass::requestQuit()
{
    juce::MessageManager::callAsync ([]
                                     {
                                         if (auto* app = juce::JUCEApplicationBase::getInstance())
                                             app->systemRequestedQuit();
                                     });
}
