/*
 * Splits an image into messages through the walk and judges them in turn, carrying on after a
 * problem instead of stopping at the first. The constructor does all the work: checkMessage looks
 * at a message's form and place, hands a well-formed data block to checkDataBlock, and checkEnd
 * looks for the closing message once the framing proved whole. These calls share the manufacturer
 * id, the block counters and the closing message's number, so messages must be judged in the order
 * of the image. The static functions judge a file on disk before it is read.
 */
#include "FirmwareImageCheck.h"

#include <algorithm>
#include <filesystem>

namespace
{
// Only the digits are put in upper case, so the prefix keeps its small x: 10 gives "0x0A".
juce::String hexByte (juce::uint8 byte)
{
    return "0x" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
}

juce::String hexBytes (const juce::uint8* bytes, size_t numBytes)
{
    return juce::String::toHexString (bytes, (int) numBytes).toUpperCase();
}

// Index 0 holds the message's 0xF0 and the scan for high bytes starts at 1, so 0 is free to mean
// that none was found.
constexpr size_t noByte = 0;
} // namespace

// A null pointer counts as zero bytes whatever length came with it. The walk is given the
// corrected member numBytes, not the parameter, which works because numBytes is declared before
// walk and so is initialised first.
FirmwareImageCheck::FirmwareImageCheck (const juce::uint8* bytesToCheck, size_t numBytesToCheck)
    : bytes (bytesToCheck)
    , numBytes (bytesToCheck == nullptr ? 0 : numBytesToCheck)
    , walk (bytesToCheck, numBytes)
{
    const auto& messages = walk.getMessages();

    for (size_t i = 0; i < messages.size(); ++i)
        checkMessage ((int) i + 1, messages[i]);

    if (walk.isWhole())
        checkEnd();
    else
    {
        // Kept beyond the limit as well: after it the image cannot be read on.
        ++numProblems;
        problems.push_back ({ walk.getProblemMessage(), walk.getProblemOffset(), walk.describeProblem() });
    }
}

void FirmwareImageCheck::addProblem (int number, size_t offset, const juce::String& what)
{
    // A file of thousands of tiny messages would otherwise keep a text for each of them.
    if (++numProblems > maxProblemsKept)
        return;

    problems.push_back ({ number, offset, "message " + juce::String (number) + " at byte " + juce::String ((juce::int64) offset) + ": " + what });
}

void FirmwareImageCheck::checkMessage (int number, const SysexImageWalk::Message& m)
{
    const auto* message = bytes + m.offset;

    // Has to come before the header is read: the code below goes up to index 7 without a further
    // length check.
    if (m.length < Format::controlMessageBytes)
    {
        addProblem (number, m.offset, "a message of " + juce::String ((juce::int64) m.length) + " bytes, too short for the pedal's header");
        return;
    }

    // The first byte between 0xF0 and 0xF7 that is not a 7-bit data byte, if any.
    auto highByte = noByte;

    for (size_t i = 1; i + 1 < m.length && highByte == noByte; ++i)
        if (message[i] >= 0x80)
            highByte = i;

    const auto* id = message + 1;
    const auto command = message[6];
    const auto subCode = message[7];
    const auto isOpening = command == Format::commandOpen && subCode == Format::subCodeOpen;
    const auto isData = command == Format::commandData && subCode == Format::subCodeData;
    const auto isClosing = command == Format::commandData && subCode == Format::subCodeClose;
    const auto length = juce::String ((juce::int64) m.length);

    // A fault in the message as a whole; the message still takes its place among the others.
    juce::String fault;
    auto faultOffset = m.offset;

    // At most one fault is kept for a message, the first that applies, with the offset of the byte
    // concerned: a high byte at index 7 of a message at 1827 is reported at 1834.
    if (highByte != noByte)
    {
        fault = "byte " + hexByte (message[highByte]) + " inside the message, where only 7-bit data bytes (below 0x80) belong";
        faultOffset = m.offset + highByte;
    }
    else if (message[4] != Format::headerFirst || message[5] != Format::headerSecond)
    {
        fault = "the header has " + hexByte (message[4]) + " " + hexByte (message[5]) + " after the manufacturer id, where 0x00 0x6A belongs";
        faultOffset = m.offset + 4;
    }
    else if (number > 1 && ! std::equal (manufacturerId.begin(), manufacturerId.end(), id))
    {
        fault = "manufacturer id " + hexBytes (id, Format::manufacturerIdBytes) + " differs from the opening message's " + hexBytes (manufacturerId.data(), Format::manufacturerIdBytes);
        faultOffset = m.offset + 1;
    }

    if (number == 1)
    {
        // Taken from the first message even if it is faulty or no opening message, since later
        // ones are compared with it; getManufacturerId gives it out only when hasOpening is set.
        std::copy (id, id + Format::manufacturerIdBytes, manufacturerId.begin());

        if (! isOpening)
            addProblem (number, m.offset, "the first message is not the opening message (command " + hexByte (command) + " " + hexByte (subCode) + ")");
    }

    // Anything after the closing message gets this one problem; its own fault is dropped and it no
    // longer touches the block counters.
    if (closingMessage != 0)
    {
        addProblem (number, m.offset, "a message after the closing message (message " + juce::String (closingMessage) + ")");
        return;
    }

    if (fault.isNotEmpty())
        addProblem (number, faultOffset, fault);

    if (isOpening)
    {
        if (number != 1)
            addProblem (number, m.offset, "a second opening message");
        else if (m.length != Format::controlMessageBytes)
            addProblem (number, m.offset, "the opening message has " + length + " bytes, not 9");
        else
            hasOpening = fault.isEmpty();
    }
    else if (isData)
    {
        if (m.length != Format::dataMessageBytes)
            addProblem (number, m.offset, "a data block of " + length + " bytes, not 599");

        // Only a faultless block of full length is decoded, which keeps the 590 bytes that
        // decodeBlock is given inside the message.
        if (fault.isEmpty() && m.length == Format::dataMessageBytes)
        {
            checkDataBlock (number, m);
        }
        else
        {
            // Counted in its place, so that one bad block does not make the next look misplaced.
            ++numBlocks;
            // After block 4, a damaged block moves this to 5, so that block 6 is expected next.
            ++lastBlockNumber;
        }
    }
    else if (isClosing)
    {
        if (m.length != Format::controlMessageBytes)
            addProblem (number, m.offset, "the closing message has " + length + " bytes, not 9");
        else if (numBlocks == 0)
            addProblem (number, m.offset, "the closing message comes before any data block");

        // Told here, not at the end, so that it keeps its place before the problems of later messages.
        if (blockCount > 0 && numBlocks != blockCount)
            addProblem (number, m.offset, "the data blocks give the count " + juce::String (blockCount) + ", but " + juce::String (numBlocks) + " came before the closing message");

        // Set even when the closing message had problems, so that checkEnd does not report it as
        // missing too.
        closingMessage = number;
    }
    else if (fault.isEmpty())
    {
        // Index 6 is the command byte. A message with a fault has been reported already and does
        // not get here.
        addProblem (number, m.offset + 6, "unknown command " + hexByte (command) + " " + hexByte (subCode));
    }
}

void FirmwareImageCheck::checkDataBlock (int number, const SysexImageWalk::Message& m)
{
    ++numBlocks;
    // Block numbers start at 0, which is why lastBlockNumber starts at -1. The early returns below
    // store expected, so a block that cannot be used still takes up its place.
    const auto expected = lastBlockNumber + 1;
    Format::DataBlock block;

    if (! Format::decodeBlock (bytes + m.offset + Format::headerBytes, block))
    {
        lastBlockNumber = expected;
        addProblem (number, m.offset + Format::headerBytes, "the data block's 590 bytes are not in the pedal's 7-bit packing");
        return;
    }

    // 0 stands for no count yet. A block that gives 0 is therefore refused, and the next decodable
    // block may still set the count that later ones must repeat.
    if (blockCount == 0)
    {
        if (block.count == 0)
        {
            lastBlockNumber = expected;
            addProblem (number, m.offset, "data block " + juce::String (block.number) + " gives the block count as 0");
            return;
        }

        blockCount = block.count;
    }
    else if (block.count != blockCount)
    {
        lastBlockNumber = expected;
        addProblem (number, m.offset, "data block " + juce::String (block.number) + " gives the block count as " + juce::String (block.count) + ", the first data block as " + juce::String (blockCount));
        return;
    }

    // With a count of 3 the valid numbers are 0 to 2. For the order, take 0, 1, 3, 4, 2 with a
    // count of 5: block 3 is reported because 2 was expected, 4 passes, and the late 2 is reported
    // because 5 was expected.
    if (block.number >= blockCount)
        addProblem (number, m.offset, "data block " + juce::String (block.number) + " lies beyond the block count " + juce::String (blockCount));
    else if (block.number != expected)
        addProblem (number, m.offset, "data block " + juce::String (block.number) + " where block " + juce::String (expected) + " belongs");

    // The next block is expected after the highest number so far: a missing block is then
    // reported once, and so is a block that comes back from further ahead.
    lastBlockNumber = std::max (lastBlockNumber, block.number);
}

void FirmwareImageCheck::checkEnd()
{
    const auto& messages = walk.getMessages();
    // What is missing has no message of its own, so it gets the next number and the offset just
    // past the last byte: 6 after five messages.
    const auto endMessage = (int) messages.size() + 1;

    if (closingMessage == 0)
        addProblem (endMessage, numBytes, "the image ends without the closing message");
}

juce::String FirmwareImageCheck::getManufacturerId() const
{
    return hasOpening ? juce::String::toHexString (manufacturerId.data(), (int) manufacturerId.size()).toUpperCase() : juce::String();
}

FirmwareImageCheck::FileStatus FirmwareImageCheck::judgeFile (const juce::File& file)
{
    if (! file.exists())
        return { FileProblem::missing, "no such file" };

    if (file.isDirectory())
        return { FileProblem::directory, "a directory, not a file" };

    // Tested before the file is opened further down, because opening a pipe can block until a
    // writer comes.
    if (! isRegularFile (file))
        return { FileProblem::notRegular, "not a regular file" };

    // A file of exactly 16777216 bytes still passes.
    if (file.getSize() > maxFileBytes)
        return { FileProblem::tooLarge, juce::String (file.getSize()) + " bytes, more than the 16 MiB (" + juce::String (maxFileBytes) + " bytes) an image file may have" };

    // Opened only to learn whether reading is allowed; the stream closes again on return.
    juce::FileInputStream stream (file);

    if (stream.failedToOpen())
        return { FileProblem::unreadable, "cannot be read (" + stream.getStatus().getErrorMessage() + ")" };

    return { FileProblem::none, {} };
}

bool FirmwareImageCheck::isRegularFile (const juce::File& file)
{
    // Passing an error code keeps the query from throwing on a file system error; a failed query
    // then answers false.
    std::error_code error;

    // The path as UTF-8: a narrow path is in the ANSI code page on Windows, which loses letters.
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toRawUTF8()), error);
}
