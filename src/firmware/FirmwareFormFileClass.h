#pragma once

#include "FirmwareBaseClass.h"

/**
    A firmware image record whose bytes are read whole from a file, with no header, and
    which is named after the file. When the file is missing or cannot be read in full the
    user is told that the built-in image will be used and the record stays empty (no bytes,
    size 0, empty texts): the caller then uses the built-in record.

    Built on the message thread: it tells the user through FirmwareNotice, which the
    program shows as a modal message box.
*/
class FirmwareFormFileClass final : public FirmwareBaseClass
{
public:
    explicit FirmwareFormFileClass (juce::String path);
    ~FirmwareFormFileClass() override;

private:
    /** Tells the user that the file cannot be used and the built-in image will be. */
    static void tellUser (const juce::String& path, const juce::String& titleEnding, const juce::String& reason);

    juce::MemoryBlock* fileData = nullptr; // owned; codePtr points into it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareFormFileClass)
};
