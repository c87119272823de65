#include "BasicProtocolClass.h"

#include <chrono>

BasicProtocolClass::BasicProtocolClass (InterfaceBaseClass* transportToUse, FirmwareBaseClass* firmwareToUse)
    : ProtocolBaseClass (transportToUse, firmwareToUse)
{
}

BasicProtocolClass::~BasicProtocolClass()
{
    stopThread (2000);
}

void BasicProtocolClass::Upload()
{
    if (! isThreadRunning())
    {
        uploadProgress = 0.0;
        sendChangeMessage (&uploadProgress);
        startThread (juce::Thread::Priority::low);
        return;
    }

    // Only a thread between passes is re-armed; the exchange keeps the test and the store one step.
    auto betweenPasses = 1.0;

    if (uploadProgress.compare_exchange_strong (betweenPasses, 0.0))
    {
        sendChangeMessage (&uploadProgress);
        notify();
    }
}

void BasicProtocolClass::run()
{
    readPtr = firmware->getCodePtr();

    while (! threadShouldExit())
    {
        if (uploadProgress == 1.0)
        {
            // Between passes: asleep until Upload or an exit request wakes the thread.
            wait (-1);
            continue;
        }

        juce::uint32 bytesSent = 0;
        auto imageSize = (juce::uint32) firmware->getSize();

        while (bytesSent < imageSize && ! threadShouldExit())
        {
            bytesLeft = imageSize - bytesSent;
            const auto length = chunkLength (bytesLeft);

            transport->Tx (const_cast<juce::uint8*> (readPtr), length);
            readPtr += length;
            bytesSent += length;

            pause (chunkWaitMs);

            const auto passProgress = (double) bytesSent / (double) imageSize;
            uploadProgress = passProgress;
            setProgress (passProgress);
            imageSize = (juce::uint32) firmware->getSize();
        }

        // With nothing to send the pass is over at once; the thread waits for the next Upload.
        if (imageSize == 0)
            uploadProgress = 1.0;

        readPtr = firmware->getCodePtr();
    }

    if (autoupdate)
        requestQuit();
}

void BasicProtocolClass::pause (int ms)
{
    // A wake-up left over from Upload must not cut a chunk's wait short.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds (ms);

    for (auto left = deadline - Clock::now(); left > Clock::duration::zero() && ! threadShouldExit(); left = deadline - Clock::now())
        wait ((int) std::chrono::ceil<std::chrono::milliseconds> (left).count());
}
