#pragma once

#include "app/commands/UploadLock.h"

#if JUCE_LINUX
    #include <sys/stat.h>
#endif

/**
    Whether some process holds the upload lock of that port, seen in the kernel's table of
    file locks without taking the lock: a look that took it, even for a moment, could make
    the program refuse the upload it is about to start. Linux only (false elsewhere).
*/
inline bool uploadHoldsPort (const juce::String& portIdentifier)
{
#if JUCE_LINUX
    // Where the toolkit's inter-process lock keeps its file.
    const auto file = juce::File ("/var/tmp").getChildFile (UploadLock::nameFor (portIdentifier));
    struct stat status {};

    if (stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return false;

    // Lines such as "1: POSIX  ADVISORY  WRITE 4242 00:2f:1234567 0 EOF": the sixth field ends with the inode.
    const auto inode = juce::String ((juce::int64) status.st_ino);

    for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/locks").loadFileAsString()))
    {
        auto fields = juce::StringArray::fromTokens (line, " ", {});
        fields.removeEmptyStrings();

        if (fields.size() > 5 && fields[5].fromLastOccurrenceOf (":", false, false) == inode)
            return true;
    }
#else
    juce::ignoreUnused (portIdentifier);
#endif

    return false;
}
