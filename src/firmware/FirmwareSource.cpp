#include "FirmwareSource.h"

#include "FirmwareFormFileClass.h"
#include "FirmwareImageCheck.h"
#include "ZarnVibratoFirmwareClass.h"

std::unique_ptr<FirmwareBaseClass> FirmwareSource::createBuiltIn()
{
    auto firmware = std::make_unique<ZarnVibratoFirmwareClass>();
    firmware->setProduct (productName);
    return firmware;
}

juce::File FirmwareSource::resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

std::unique_ptr<FirmwareBaseClass> FirmwareSource::readFile (const juce::String& path, juce::String& whyNot)
{
    const auto file = resolve (path);
    whyNot = FirmwareImageCheck::describeFileProblem (file);

    if (whyNot.isNotEmpty())
        return nullptr;

    const auto expectedSize = file.getSize();
    auto record = std::make_unique<FirmwareFormFileClass> (path);

    // The file changed after the look above; the record has said so (on the error output).
    if (record->getSize() != expectedSize || (expectedSize > 0 && record->getCodePtr() == nullptr))
    {
        whyNot = "could not be read in full";
        return nullptr;
    }

    return record;
}
