#pragma once

#include "PedalSysexFormat.h"
#include "SysexImageWalk.h"

#include <vector>

/**
    Whether an image is fit to send to the pedal, decided before a byte goes out; reports each
    problem with its message number (from 1) and byte offset, the framing fault last. Reads no
    byte outside the given range. What "fit" means: docs/ARCHITECTURE.md, "Notes by class".
    Any thread.
*/
class FirmwareImageCheck final
{
public:
    struct Problem
    {
        int message; // from 1; one past the last message for what is missing at the end
        size_t offset; // of the byte at fault, or of the message's 0xF0
        juce::String description; // e.g. "message 3 at byte 1827: expected 0xF0, found 0x00"
    };

    FirmwareImageCheck (const juce::uint8* bytes, size_t numBytes);

    bool isFit() const noexcept { return numProblems == 0; }

    /** The problems in the order of the image: the first maxProblemsKept, then a fault in the framing. */
    const std::vector<Problem>& getProblems() const noexcept { return problems; }

    /** How many problems there are in all, also those not kept. */
    size_t getNumProblems() const noexcept { return numProblems; }

    static constexpr size_t maxProblemsKept = 100;

    /** The messages found, in order: all of them when the framing is whole. */
    const std::vector<SysexImageWalk::Message>& getMessages() const noexcept { return walk.getMessages(); }
    size_t getNumBytes() const noexcept { return numBytes; }

    /** The data blocks found, and the count n that they give (0 when none gives one). */
    int getNumBlocks() const noexcept { return numBlocks; }
    int getBlockCount() const noexcept { return blockCount; }

    /** The opening message's manufacturer id, as hex ("00 7F 7F"); empty when there is none. */
    juce::String getManufacturerId() const;

    /** The largest image file that is read at all; a firmware image is a few hundred kilobytes. */
    static constexpr juce::int64 maxFileBytes = juce::int64 { 16 } * 1024 * 1024;

    /** What keeps a file from being read as an image. */
    enum class FileProblem
    {
        none,
        missing,
        directory,
        notRegular, // a pipe, a socket, a device
        tooLarge, // more than maxFileBytes
        unreadable
    };

    struct FileStatus
    {
        FileProblem problem;
        juce::String description; // e.g. "no such file"; empty with FileProblem::none
    };

    /**
        Whether the file can be read as an image, and if not, why: missing, a directory or
        anything but a regular file, larger than maxFileBytes, or not readable. Reads nothing
        but the file's status and, to find out, opens it for reading.
    */
    static FileStatus judgeFile (const juce::File& file);

    /** judgeFile's words alone: empty when the file can be read. */
    static juce::String describeFileProblem (const juce::File& file) { return judgeFile (file).description; }

    /**
        Whether the file is a regular one: a pipe or a device has no size to check and may
        never end, and renaming over one would replace it with a plain file.
    */
    static bool isRegularFile (const juce::File& file);

private:
    using Format = PedalSysexFormat;

    void checkMessage (int number, const SysexImageWalk::Message& message);
    void checkDataBlock (int number, const SysexImageWalk::Message& message);
    void checkEnd();
    void addProblem (int number, size_t offset, const juce::String& what);

    const juce::uint8* bytes;
    size_t numBytes;
    SysexImageWalk walk;
    std::vector<Problem> problems;
    size_t numProblems = 0;

    bool hasOpening = false;
    Format::ManufacturerId manufacturerId {};
    int closingMessage = 0; // the closing message's number, 0 until one came
    int numBlocks = 0;
    int blockCount = 0;
    int lastBlockNumber = -1;
};
