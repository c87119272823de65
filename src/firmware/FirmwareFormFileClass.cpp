#include "FirmwareFormFileClass.h"

#include "FirmwareNotice.h"

#include <filesystem>

FirmwareFormFileClass::FirmwareFormFileClass (juce::String path)
    : FirmwareBaseClass ({}, {}, 0)
{
    // Resolving against the working directory accepts a relative path as well as an absolute one.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    if (! file.existsAsFile())
    {
        tellUser (path, "not found", "could not be found");
        return;
    }

    // A pipe, socket or device also "exists as a file"; opening a pipe would block until a
    // writer came, and none of them has a size to read, so only a regular file is read.
    std::error_code error;
    // The path as UTF-8: a narrow path is in the ANSI code page on Windows, which loses letters.
    const auto isRegular = std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toRawUTF8()), error);
    const auto stream = isRegular ? file.createInputStream() : nullptr;

    if (stream == nullptr || stream->failedToOpen())
    {
        tellUser (path, "could not be read", "could not be read");
        return;
    }

    const auto fileSize = file.getSize();
    auto* data = new juce::MemoryBlock();
    const auto bytesRead = stream->readIntoMemoryBlock (*data, (juce::pointer_sized_int) fileSize);

    // A file that shrank, or that reports more than it yields (as some system files do),
    // would leave the size counting bytes that were never read.
    if ((juce::int64) bytesRead != fileSize)
    {
        delete data;
        tellUser (path, "could not be read", "could not be read");
        return;
    }

    fileData = data;
    codePtr = static_cast<const juce::uint8*> (fileData->getData());
    size = (juce::int64) bytesRead;
    setProduct (file.getFileNameWithoutExtension());
}

FirmwareFormFileClass::~FirmwareFormFileClass()
{
    delete fileData;
    fileData = nullptr;
}

void FirmwareFormFileClass::tellUser (const juce::String& path, const juce::String& titleEnding, const juce::String& reason)
{
    FirmwareNotice::tell ("File " + path + " " + titleEnding,
                          "A firmware file was specified, but it " + reason + ".\n The application will use the build-in firmware version.");
}
