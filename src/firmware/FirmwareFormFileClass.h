#pragma once

#include "FirmwareBaseClass.h"
#include "FirmwareImageCheck.h"

/**
    A firmware image record read whole from a file, with no header, named after the file.
    When the file cannot be read in full the user is told the built-in image will be used and
    the record stays empty (no bytes, size 0, empty texts).
    Built on the message thread: it tells the user through a modal box (FirmwareNotice).
*/
class FirmwareFormFileClass final : public FirmwareBaseClass
{
public:
    explicit FirmwareFormFileClass (juce::String path);
    ~FirmwareFormFileClass() override;

    /**
        Tells the user, as the record does when it cannot read the file, that the file at path
        is not used for that problem and the built-in image will be: "not found" for a missing
        file or a directory, "could not be read" for any other.
    */
    static void tellNotUsed (const juce::String& path, FirmwareImageCheck::FileProblem problem);

private:
    juce::MemoryBlock* fileData = nullptr; // owned; codePtr points into it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareFormFileClass)
};
