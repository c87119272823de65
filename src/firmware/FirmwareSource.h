#pragma once

#include "FirmwareBaseClass.h"

#include <memory>

/**
    Where the image of an update comes from: the built-in image, named as the user knows
    the pedal, or an image file, read through FirmwareFormFileClass as the panel reads one.
    Message thread.
*/
class FirmwareSource final
{
public:
    /** The name the user knows the pedal by; the built-in image carries it as its product. */
    static constexpr const char* productName = "Sofrex Vibrato";

    static std::unique_ptr<FirmwareBaseClass> createBuiltIn();

    /** A path as the file record resolves it: relative to the working directory. */
    static juce::File resolve (const juce::String& path);

    /**
        For the command forms, which have no one to show a box to: makes sure that the file
        can be read at all before the record reads it. Null, with the reason in whyNot, when
        it cannot; the record may hold no bytes (an empty file), which the image check refuses.
    */
    static std::unique_ptr<FirmwareBaseClass> readFile (const juce::String& path, juce::String& whyNot);

private:
    FirmwareSource() = delete;
};
