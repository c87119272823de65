/*
 * Pairs an image record with the check of its bytes, whether built in or read from a file. Both
 * ways end in checked; readImageFile returns earlier, without a record, when the file is refused
 * or not read whole.
 */
#include "FirmwareSource.h"

#include "FirmwareFormFileClass.h"
#include "ZarnVibratoFirmwareClass.h"

std::unique_ptr<FirmwareBaseClass> FirmwareSource::createBuiltIn()
{
    auto firmware = std::make_unique<ZarnVibratoFirmwareClass>();
    firmware->setProduct (productName);
    return firmware;
}

FirmwareSource::ImageFile FirmwareSource::builtInImage()
{
    return checked (createBuiltIn());
}

FirmwareSource::ImageFile FirmwareSource::checked (std::unique_ptr<FirmwareBaseClass> record)
{
    ImageFile image;
    // Has to precede the move, which leaves record null. The check keeps a pointer to the bytes,
    // and moving the unique_ptr does not relocate the record that provides them.
    image.check = std::make_unique<FirmwareImageCheck> (record->getCodePtr(), (size_t) record->getSize());
    image.record = std::move (record);
    return image;
}

juce::File FirmwareSource::resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

FirmwareSource::ImageFile FirmwareSource::readImageFile (const juce::String& path)
{
    ImageFile image;
    const auto file = resolve (path);
    const auto status = FirmwareImageCheck::judgeFile (file);

    if (status.problem != FirmwareImageCheck::FileProblem::none)
    {
        image.problem = status.problem;
        image.whyNot = status.description;
        return image;
    }

    // Taken before the record reads the file, so a change of size in between shows as a mismatch.
    // An empty file passes, because a null pointer counts only when bytes were expected.
    const auto expectedSize = file.getSize();
    auto record = std::make_unique<FirmwareFormFileClass> (path);

    // The file changed after the look above: the record says so itself where it read nothing.
    if (record->getSize() != expectedSize || (expectedSize > 0 && record->getCodePtr() == nullptr))
    {
        image.problem = FirmwareImageCheck::FileProblem::unreadable;
        image.whyNot = "could not be read in full";
        image.isToldAlready = record->getCodePtr() == nullptr;
        return image;
    }

    return checked (std::move (record));
}
