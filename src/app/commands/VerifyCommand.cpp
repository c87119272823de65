/*
 * Checks a firmware image file without sending anything and turns the result into console text and
 * an exit status. The constructor normalises the expected fingerprint, and run() then reads the
 * file, stops at the first stage that fails, and compares fingerprints last. An unreadable file
 * and a fingerprint mismatch are told on the error stream, while an unfit image's problems go to
 * standard output as the report asked for.
 */
#include "VerifyCommand.h"

#include "CommandLine.h"
#include "ConsoleProgress.h"
#include "ConsoleStreams.h"
#include "firmware/ImageProblemText.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/FirmwareSource.h"
#include "firmware/ImageFingerprint.h"
#include "protocol/BasicSysexProtocolClass.h"

VerifyCommand::VerifyCommand (juce::String pathToCheck, juce::String publishedSha256)
    : path (std::move (pathToCheck))
    , published (ImageFingerprint::normalise (publishedSha256))
{
    // An empty `published` later means that no fingerprint was given, so the caller must reject
    // text that normalises to nothing; jassert checks this in debug builds only.
    jassert (publishedSha256.isEmpty() || published.isNotEmpty());
}

int VerifyCommand::run (const ConsoleStreams& console)
{
    const auto image = FirmwareSource::readImageFile (path);

    if (image.record == nullptr)
    {
        console.err << "firmflow verify: " << path << ": " << image.whyNot << std::endl;
        return CommandLine::exitFailed;
    }

    const auto& firmware = image.record;
    // Dereferenced only after the null check on the record has passed.
    const auto& check = *image.check;
    const auto sha256 = ImageFingerprint::sha256Of (firmware->getCodePtr(), (size_t) firmware->getSize());

    if (! check.isFit())
    {
        const auto count = check.getNumProblems();
        console.out << path << ": not fit to send, " << count << (count == 1 ? " problem:" : " problems:") << "\n"
                    << ImageProblemText::forVerify (check) << std::flush;
        return CommandLine::exitFailed;
    }

    // Summed in 64 bits from the message lengths alone, so the time covers pacing and nothing
    // else.
    juce::int64 pacingMs = 0;

    for (const auto& message : check.getMessages())
        pacingMs += BasicSysexProtocolClass::pacingMs ((juce::uint32) message.length);

    const auto blocks = check.getNumBlocks();
    // Numbering starts at 0, so 3 blocks read "0 to 2"; the casts widen before multiplying.
    console.out << path << ": fit to send\n"
                << "  messages      " << check.getMessages().size() << ": the opening message, " << blocks << " data blocks, the closing message\n"
                << "  bytes         " << check.getNumBytes() << "\n"
                << "  data blocks   " << blocks << ", numbered 0 to " << blocks - 1 << ", " << (juce::int64) blocks * (juce::int64) PedalSysexFormat::payloadBytesPerBlock << " payload bytes\n"
                << "  manufacturer  " << check.getManufacturerId() << "\n"
                << "  upload time   " << ConsoleProgress::formatTime (pacingMs) << " (" << pacingMs << " ms of pacing)\n"
                << "  sha256        " << sha256 << std::endl;

    if (published.isEmpty())
        return CommandLine::exitOk;

    // A plain text comparison, which relies on the constructor having normalised the given digits.
    if (sha256 != published)
    {
        // Fit to send, and yet not the image its maker published: one changed byte is enough.
        console.err << "firmflow verify: " << path << ": the SHA-256 differs from the one given (" << published
                    << "): this is not the published image" << std::endl;
        return CommandLine::exitFailed;
    }

    console.out << "  the SHA-256 is the one given: this is the published image" << std::endl;
    return CommandLine::exitOk;
}
