#include "ExportCommand.h"

#include "CommandLine.h"
#include "FirmwareSource.h"

#include <filesystem>
#include <iostream>

ExportCommand::ExportCommand (juce::String pathToWrite)
    : path (std::move (pathToWrite))
{
}

int ExportCommand::run()
{
    auto target = FirmwareSource::resolve (path);

    const auto fail = [this] (const juce::String& why)
    {
        std::cerr << "firmflow export: " << path << ": " << why << "; nothing was written" << std::endl;
        return CommandLine::exitFailed;
    };

    // A link is followed, so that the file it names is replaced and the link kept.
    if (target.isSymbolicLink())
        target = target.getLinkedTarget();

    if (target.isDirectory())
        return fail ("a directory, not a file");

    std::error_code error;

    // Renaming over a device or a pipe would replace it with a plain file.
    // The path as UTF-8: a narrow path is in the ANSI code page on Windows, which loses letters.
    if (target.exists() && ! std::filesystem::is_regular_file (std::filesystem::u8path (target.getFullPathName().toRawUTF8()), error))
        return fail ("not a regular file");

    if (! target.getParentDirectory().isDirectory())
        return fail ("there is no folder " + target.getParentDirectory().getFullPathName());

    const auto firmware = FirmwareSource::createBuiltIn();
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return fail ("cannot write there (" + out.getStatus().getErrorMessage() + ")");

        const auto written = out.write (firmware->getCodePtr(), (size_t) firmware->getSize());
        out.flush();

        if (! written || out.getStatus().failed())
            return fail ("writing failed (" + out.getStatus().getErrorMessage() + ")");
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("the written file could not be renamed into place");

    std::cout << "Wrote the built-in image, " << firmware->getDescription() << ", " << firmware->getSize()
              << " bytes, to " << path << std::endl;
    return CommandLine::exitOk;
}
