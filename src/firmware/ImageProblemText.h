#pragma once

#include "FirmwareImageCheck.h"

/**
    The problems an image check found, in the words the user reads them in: the window's
    message box, the upload's error output and verify's report each list them their own
    way, all from here.
*/
class ImageProblemText final
{
public:
    /** For a message box: the first problem, and how many more there are. */
    static juce::String summary (const FirmwareImageCheck& check);

    /** For the upload's error output: the first few, an indented line each, then how many more verify would list. */
    static juce::String forUpload (const FirmwareImageCheck& check);

    /** For verify's report: every problem kept, an indented line each, then how many were not kept. */
    static juce::String forVerify (const FirmwareImageCheck& check);

    /** How many problems the upload lists before it points to verify. */
    static constexpr size_t maxListedByUpload = 10;

private:
    /** The first maxListed problems, one an indented line. */
    static juce::String lines (const FirmwareImageCheck& check, size_t maxListed);

    ImageProblemText() = delete;
};
