#pragma once

#include "firmware/ImageFingerprint.h"
#include "support/ProgramRun.h"

/**
    A file's SHA-256 in lower-case hex, as coreutils' sha256sum computes it, apart from the
    program's own. Under wine there is no sha256sum: there the program's own is all there is.
*/
inline juce::String sha256sumOf (const juce::File& file)
{
#if JUCE_WINDOWS
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return ImageFingerprint::sha256Of (bytes.getData(), bytes.getSize());
#else
    return runTool ({ "sha256sum", file.getFullPathName() }).substring (0, 64);
#endif
}
