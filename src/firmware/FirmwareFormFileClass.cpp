#include "FirmwareFormFileClass.h"

#include "FirmwareImageCheck.h"
#include "FirmwareNotice.h"

FirmwareFormFileClass::FirmwareFormFileClass (juce::String path)
    : FirmwareBaseClass ({}, {}, 0)
{
    // Resolving against the working directory accepts a relative path as well as an absolute one.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    const auto status = FirmwareImageCheck::judgeFile (file);

    // Only a regular file is read: opening a pipe would block until a writer came, and none
    // of the others has a size to read. A huge file is read all the same: the callers that
    // refuse one do so before they make the record.
    const auto canRead = status.problem == FirmwareImageCheck::FileProblem::none
                         || status.problem == FirmwareImageCheck::FileProblem::tooLarge;
    const auto stream = canRead ? file.createInputStream() : nullptr;

    if (stream == nullptr || stream->failedToOpen())
    {
        tellNotUsed (path, status.problem);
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
        tellNotUsed (path, FirmwareImageCheck::FileProblem::unreadable);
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

void FirmwareFormFileClass::tellNotUsed (const juce::String& path, FirmwareImageCheck::FileProblem problem)
{
    // A file that is not there, to the user, is one that is not a file either.
    const auto isMissing = problem == FirmwareImageCheck::FileProblem::missing
                           || problem == FirmwareImageCheck::FileProblem::directory;
    const juce::String titleEnding = isMissing ? "not found" : "could not be read";
    const juce::String reason = isMissing ? "could not be found" : "could not be read";

    FirmwareNotice::tell ("File " + path + " " + titleEnding,
                          "A firmware file was specified, but it " + reason + ".\n The application will use the build-in firmware version.");
}
