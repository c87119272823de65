#pragma once

#include "FirmwareBaseClass.h"
#include "FirmwareImageCheck.h"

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

    /** An image file as read for an update, and whether it can be used. */
    struct ImageFile
    {
        std::unique_ptr<FirmwareBaseClass> record; // the file's bytes; null when it could not be read whole
        std::unique_ptr<FirmwareImageCheck> check; // of the record's bytes, whenever there is a record

        FirmwareImageCheck::FileProblem problem = FirmwareImageCheck::FileProblem::none;
        juce::String whyNot; // why there is no record, in a few words
        bool isToldAlready = false; // the record has told the user why it read nothing

        /** Read whole and fit to send. */
        bool isUsable() const { return record != nullptr && check->isFit(); }
    };

    /**
        The one answer to whether the file at path can be used as an image, and if not, why:
        the file is judged before a byte of it is read, then read whole and checked. The
        record may hold no bytes (an empty file), which the check refuses.
    */
    static ImageFile readImageFile (const juce::String& path);

    /** The built-in image with its check, as readImageFile gives a file's. */
    static ImageFile builtInImage();

private:
    /** The record with the check of its bytes. */
    static ImageFile checked (std::unique_ptr<FirmwareBaseClass> record);

    FirmwareSource() = delete;
};
