#pragma once

#include "app/UploadLock.h"

/**
    Whether some process holds the upload lock of that port, seen without taking the lock: a
    look that took it, even for a moment, could make the program refuse the upload it is
    about to start. The lock is an abstract Unix socket, which the kernel lists with its
    name behind an "@". Linux only (false elsewhere).
*/
inline bool uploadHoldsPort (const juce::String& portIdentifier)
{
#if JUCE_LINUX
    return juce::File ("/proc/net/unix").loadFileAsString().contains ("@" + UploadLock::nameFor (portIdentifier));
#else
    juce::ignoreUnused (portIdentifier);
    return false;
#endif
}
