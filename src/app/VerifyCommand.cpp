/*
 * Loads one image file, runs the checks on it and turns the findings into console text and an exit
 * status. A file that cannot be read is reported on the error output; an image that was read gets
 * its report on standard output, fit or not.
 */
#include "VerifyCommand.h"

#include "CommandLine.h"
#include "ConsoleProgress.h"
#include "FirmwareSource.h"
#include "firmware/FirmwareImageCheck.h"
#include "protocol/BasicSysexProtocolClass.h"

#include <iostream>

VerifyCommand::VerifyCommand (juce::String pathToCheck)
    : path (std::move (pathToCheck))
{
}

int VerifyCommand::run()
{
    juce::String whyNot;
    const auto firmware = FirmwareSource::readFile (path, whyNot);

    if (firmware == nullptr)
    {
        std::cerr << "firmflow verify: " << path << ": " << whyNot << std::endl;
        return CommandLine::exitFailed;
    }

    const FirmwareImageCheck check (firmware->getCodePtr(), (size_t) firmware->getSize());
    const auto& problems = check.getProblems();

    if (! check.isFit())
    {
        const auto count = check.getNumProblems();
        std::cout << path << ": not fit to send, " << count << (count == 1 ? " problem:" : " problems:") << "\n";

        for (const auto& problem : problems)
            std::cout << "  " << problem.description << "\n";

        // The check can count more problems than it lists: 120 counted with 100 listed prints "(20
        // more are not listed)".
        if (count > problems.size())
            std::cout << "  (" << count - problems.size() << " more are not listed)\n";

        std::cout << std::flush;
        return CommandLine::exitFailed;
    }

    // Sums the pause the protocol class gives for each message's length, so the time printed is
    // pacing alone.
    juce::int64 pacingMs = 0;

    for (const auto& message : check.getMessages())
        pacingMs += BasicSysexProtocolClass::pacingMs ((juce::uint32) message.length);

    // Numbering starts at 0, so 397 blocks print as 0 to 396; the 64-bit casts keep the payload
    // product from overflowing an int.
    const auto blocks = check.getNumBlocks();
    std::cout << path << ": fit to send\n"
              << "  messages      " << check.getMessages().size() << ": the opening message, " << blocks << " data blocks, the closing message\n"
              << "  bytes         " << check.getNumBytes() << "\n"
              << "  data blocks   " << blocks << ", numbered 0 to " << blocks - 1 << ", " << (juce::int64) blocks * (juce::int64) PedalSysexFormat::payloadBytesPerBlock << " payload bytes\n"
              << "  manufacturer  " << check.getManufacturerId() << "\n"
              << "  upload time   " << ConsoleProgress::formatTime (pacingMs) << " (" << pacingMs << " ms of pacing)" << std::endl;
    return CommandLine::exitOk;
}
