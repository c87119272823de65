#include "ExportCommand.h"

#include "CommandLine.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/FirmwareSource.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#if JUCE_WINDOWS
    #include <fcntl.h>
    #include <io.h>
#endif

namespace
{
constexpr size_t writePieceBytes = 65536;
} // namespace

ExportCommand::ExportCommand (juce::String pathToWrite)
    : path (std::move (pathToWrite))
{
}

int ExportCommand::run (const ConsoleStreams& console)
{
    if (path == standardOutputPath)
        return writeToStandardOutput (console);

    auto target = FirmwareSource::resolve (path);

    const auto fail = [this, &console] (const juce::String& why)
    {
        console.err << "firmflow export: " << path << ": " << why << "; nothing was written" << std::endl;
        return CommandLine::exitFailed;
    };

    // A link is followed, so that the file it names is replaced and the link kept.
    if (target.isSymbolicLink())
        target = target.getLinkedTarget();

    if (target.isDirectory())
        return fail ("a directory, not a file");

    // Renaming over a device or a pipe would replace it with a plain file.
    if (target.exists() && ! FirmwareImageCheck::isRegularFile (target))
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

    console.out << "Wrote the built-in image, " << firmware->getDescription() << ", " << firmware->getSize()
                << " bytes, to " << path << std::endl;
    return CommandLine::exitOk;
}

int ExportCommand::writeToStandardOutput (const ConsoleStreams& console)
{
    // 237,821 bytes of binary on a terminal help nobody and may leave it in a strange state.
    if (console.outIsTerminal)
    {
        console.err << "firmflow export: the standard output is a terminal; nothing was written "
                       "(send it into a file or a pipe: firmflow export - > image.syx)"
                    << std::endl;
        return CommandLine::exitFailed;
    }

#if JUCE_WINDOWS
    if (&console.out == &std::cout)
        _setmode (_fileno (stdout), _O_BINARY); // no "\r" before each "\n" byte
#endif

    const auto firmware = FirmwareSource::createBuiltIn();
    const auto size = (size_t) firmware->getSize();
    size_t written = 0;

    // In pieces, each flushed: a failure then says how far the image got.
    while (written < size && console.out.good())
    {
        const auto piece = std::min (size - written, writePieceBytes);
        console.out.write (reinterpret_cast<const char*> (firmware->getCodePtr() + written), (std::streamsize) piece);
        console.out.flush();

        if (console.out.good())
            written += piece;
    }

    if (written != size)
    {
        // A reader that went away early (head -c) is no fault of the image.
        console.err << "firmflow export: writing to the standard output failed after " << written << " of " << size << " bytes" << std::endl;
        return CommandLine::exitFailed;
    }

    // The standard output holds the image alone, and a pipeline that worked stays quiet.
    return CommandLine::exitOk;
}
