/*
 * Checks that the image check accepts whole pedal images and names each kind of damage by message
 * number and byte offset. Most tests start from a generated five-message image whose layout is
 * known to the byte, so the expected offsets can be worked out by hand. The damage table alters a
 * fresh copy per case, compares the problems in order, and, where the framing survived, sends the
 * same messages to a simulated pedal to see that it does not accept them either. The remaining
 * tests cover problem offsets, files that cannot serve as images, and the limit on problems kept.
 */
#include "firmware/FirmwareImageCheck.h"
#include "firmware/ZarnVibratoFirmwareClass.h"
#include "support/TemporaryFolder.h"
#include "transport/SimulatedPedal.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Format = PedalSysexFormat;
using Bytes = Format::Bytes;

/** Opening, three data blocks, closing: 9 + 3 x 599 + 9 = 1815 bytes. */
Bytes shortImage()
{
    return Format::buildImage (Format::makeStandInPayload (3), Format::placeholderManufacturerId);
}

// Where a data block starts in an undamaged image: block 0 at 9, block 1 at 608, block 2 at 1207.
// With three blocks, blockOffset (3) is 1806, the start of the closing message.
constexpr size_t blockOffset (int blockNumber)
{
    return Format::controlMessageBytes + (size_t) blockNumber * Format::dataMessageBytes;
}

/** The image's messages, cut where the image check found them. */
std::vector<Bytes> messagesOf (const Bytes& image, const FirmwareImageCheck& check)
{
    std::vector<Bytes> messages;

    for (const auto& m : check.getMessages())
        messages.emplace_back (image.begin() + (std::ptrdiff_t) m.offset, image.begin() + (std::ptrdiff_t) (m.offset + m.length));

    return messages;
}

/** Feeds the messages to a simulated pedal, paced as the upload paces them. */
SimulatedPedal::Verdict pedalVerdict (const std::vector<Bytes>& messages)
{
    SimulatedPedal pedal;
    // Arrival times are made up from one starting point and passed in, so the pacing is kept
    // without any waiting.
    auto arrival = SimulatedPedal::Clock::now();

    for (const auto& message : messages)
    {
        pedal.receive (message.data(), message.size(), arrival);
        // The gap depends on the length of the message just received, so the time moves on after
        // the call and applies to the next message.
        arrival += std::chrono::milliseconds ((int) SimulatedPedal::minimumGapMs (message.size()));
    }

    return pedal.getVerdict();
}
} // namespace

TEST (FirmwareImageCheck, AWholeImageInThePedalsLayoutIsFit)
{
    const auto image = shortImage();
    const FirmwareImageCheck check (image.data(), image.size());

    EXPECT_TRUE (check.isFit());
    EXPECT_TRUE (check.getProblems().empty());
    EXPECT_EQ (check.getMessages().size(), 5u);
    EXPECT_EQ (check.getNumBytes(), 1815u);
    EXPECT_EQ (check.getNumBlocks(), 3);
    EXPECT_EQ (check.getBlockCount(), 3);
    EXPECT_EQ (check.getManufacturerId(), "00 7F 7F");

    // A maker's own id is as good as the placeholder, as long as every message repeats it.
    const auto ownId = Format::buildImage (Format::makeStandInPayload (2), { 0x00, 0x21, 0x09 });
    EXPECT_TRUE (FirmwareImageCheck (ownId.data(), ownId.size()).isFit());
    EXPECT_EQ (FirmwareImageCheck (ownId.data(), ownId.size()).getManufacturerId(), "00 21 09");
}

TEST (FirmwareImageCheck, TheBuiltInImageIsFit)
{
    ZarnVibratoFirmwareClass builtIn;
    const FirmwareImageCheck check (builtIn.getCodePtr(), (size_t) builtIn.getSize());

    EXPECT_TRUE (check.isFit()) << (check.getProblems().empty() ? "" : check.getProblems().front().description);
    // Opening, 397 data blocks and closing: 9 + 397 x 599 + 9 = 237821 bytes, the size of the
    // built-in image.
    EXPECT_EQ (check.getMessages().size(), 399u);
    EXPECT_EQ (check.getNumBlocks(), 397);
}

TEST (FirmwareImageCheck, NamesEachProblemWithItsMessageAndByteAndTheSimulatedPedalAgrees)
{
    struct Case
    {
        const char* name;
        // Works on an undamaged image, since the offsets used hold only for that layout. A case
        // that inserts or erases bytes shifts what follows, and its expected offsets count in the
        // damaged image.
        std::function<void (Bytes&)> damage;
        // Each text is matched as a prefix, so the random-bytes case can stop before the value of
        // the byte found. The number of problems must match exactly.
        std::vector<juce::String> problems; // every problem, in order
        bool pedalCanJudge;                 // the framing is whole, so the messages could be sent
    };

    // 608 + 8 + 100 = 716: past the header of block 1, which is message 3 because the opening
    // message is number 1.
    const auto packedDataByte = blockOffset (1) + Format::headerBytes + 100;

    // Some expectations need working out. With blocks 0 and 1 swapped, block 1 makes the check
    // expect block 2 next; the late block 0 does not lower that, so block 2 in message 4 is no
    // third problem. A missing closing message is reported one past the last message, at the
    // image's end. A block's 590 packed bytes are 73 groups of 8 plus 6 bytes: one packing byte
    // for five data bytes, so 0x7F sets two bits too many. Random bytes stay below 0x80, so none
    // can be 0xF0.
    const Case cases[] = {
        { "no bytes", [] (Bytes& b) { b.clear(); }, { "the image has no bytes" }, false },
        { "random bytes", [] (Bytes& b) { juce::Random random (42); for (auto& byte : b) byte = (juce::uint8) random.nextInt (0x80); },
          { "message 1 at byte 0: expected 0xF0, found 0x" }, false },
        { "a stray byte after the last message", [] (Bytes& b) { b.push_back (0x00); },
          { "message 6 at byte 1815: expected 0xF0, found 0x00" }, false },
        { "a message without 0xF7", [] (Bytes& b) { b.pop_back(); },
          { "message 5 at byte 1806: no 0xF7 before the end of the image" }, false },
        { "a byte of 0x80 inside a message", [&] (Bytes& b) { b[packedDataByte] = 0x80; },
          { "message 3 at byte " + juce::String ((int) packedDataByte) + ": byte 0x80 inside the message" }, true },
        { "data blocks out of order", [] (Bytes& b) { std::swap_ranges (b.begin() + blockOffset (0), b.begin() + blockOffset (1), b.begin() + blockOffset (1)); },
          { "message 2 at byte 9: data block 1 where block 0 belongs", "message 3 at byte 608: data block 0 where block 2 belongs" }, true },
        { "a data block missing", [] (Bytes& b) { b.erase (b.begin() + blockOffset (1), b.begin() + blockOffset (2)); },
          { "message 3 at byte 608: data block 2 where block 1 belongs", "message 4 at byte 1207: the data blocks give the count 3, but 2 came before the closing message" }, true },
        { "no opening message", [] (Bytes& b) { b.erase (b.begin(), b.begin() + blockOffset (0)); },
          { "message 1 at byte 0: the first message is not the opening message (command 0x52 0x00)" }, true },
        { "no closing message", [] (Bytes& b) { b.resize (blockOffset (3)); },
          { "message 5 at byte 1806: the image ends without the closing message" }, true },
        { "another manufacturer id", [] (Bytes& b) { b[blockOffset (2) + 2] = 0x21; },
          { "message 4 at byte 1208: manufacturer id 00 21 7F differs from the opening message's 00 7F 7F" }, true },
        { "a wrong header", [] (Bytes& b) { b[blockOffset (0) + 5] = 0x6B; },
          { "message 2 at byte 13: the header has 0x00 0x6B after the manufacturer id, where 0x00 0x6A belongs" }, true },
        { "an unknown command", [] (Bytes& b) { b[blockOffset (3) + 7] = 0x02; },
          { "message 5 at byte 1812: unknown command 0x52 0x02", "message 6 at byte 1815: the image ends without the closing message" }, true },
        { "a block count that changes", [] (Bytes& b)
          { const auto payload = Format::makeStandInPayload (1);
            // A well-formed block 2 that states a count of 4. It is as long as the block it
            // overwrites, so framing and order stay intact and the count is the one thing wrong.
            const auto other = Format::dataMessage (Format::placeholderManufacturerId, 2, 4, payload.data());
            std::copy (other.begin(), other.end(), b.begin() + blockOffset (2)); },
          { "message 4 at byte 1207: data block 2 gives the block count as 4, the first data block as 3" }, true },
        { "a packing byte that sets more bits than its group has", [] (Bytes& b) { b[blockOffset (0) + Format::headerBytes + 73 * 8] = 0x7F; },
          { "message 2 at byte 17: the data block's 590 bytes are not in the pedal's 7-bit packing" }, true },
        { "a message too short for the header", [] (Bytes& b) { b.insert (b.begin() + blockOffset (1), { 0xF0, 0x01, 0xF7 }); },
          { "message 3 at byte 608: a message of 3 bytes, too short for the pedal's header" }, true },
        { "a message after the closing message", [] (Bytes& b) { const auto opening = Format::openingMessage (Format::placeholderManufacturerId); b.insert (b.end(), opening.begin(), opening.end()); },
          { "message 6 at byte 1815: a message after the closing message (message 5)" }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = shortImage();
        c.damage (image);
        const FirmwareImageCheck check (image.data(), image.size());

        EXPECT_FALSE (check.isFit());
        // Must stop the test on a mismatch, because the loop below indexes the problems found by
        // the position of those expected.
        ASSERT_EQ (check.getProblems().size(), c.problems.size());

        for (size_t i = 0; i < c.problems.size(); ++i)
            EXPECT_TRUE (check.getProblems()[i].description.startsWith (c.problems[i])) << check.getProblems()[i].description;

        // What the check refuses, the pedal would not take either.
        if (c.pedalCanJudge)
        {
            // Asks for "not accepted" rather than "rejected", which also covers a pedal still
            // waiting because no closing message came.
            EXPECT_FALSE (pedalVerdict (messagesOf (image, check)).isAccepted());
        }
    }
}

TEST (FirmwareImageCheck, AProblemCarriesItsMessageNumberAndOffset)
{
    auto image = shortImage();
    image[blockOffset (1) + 300] = 0xF5;
    const FirmwareImageCheck check (image.data(), image.size());

    ASSERT_EQ (check.getProblems().size(), 1u);
    EXPECT_EQ (check.getProblems()[0].message, 3);
    // The offset is that of the offending byte, 608 + 300 = 908, not of the start of message 3 at
    // 608.
    EXPECT_EQ (check.getProblems()[0].offset, blockOffset (1) + 300);
}

TEST (FirmwareImageCheck, TellsWhyAFileCannotBeReadAsAnImage)
{
    const TemporaryFolder temporary ("firmflow-check");
    ASSERT_TRUE (temporary.exists());
    const auto& folder = temporary.getFolder();

    const auto fine = folder.getChildFile ("fine.syx");
    ASSERT_TRUE (fine.replaceWithText ("x"));
    // The content "x" is no image, yet no problem is told: this call judges whether the file can
    // be read, not what is in it.
    EXPECT_EQ (FirmwareImageCheck::describeFileProblem (fine), "");

    EXPECT_EQ (FirmwareImageCheck::describeFileProblem (folder.getChildFile ("none.syx")), "no such file");
    EXPECT_EQ (FirmwareImageCheck::describeFileProblem (folder), "a directory, not a file");
#if ! JUCE_WINDOWS // Linux only: a device file in the file system
    EXPECT_EQ (FirmwareImageCheck::describeFileProblem (juce::File ("/dev/null")), "not a regular file");
#endif

    // One byte over the limit is enough; the file is sparse, so nothing is written.
    const auto huge = folder.getChildFile ("huge.syx");
    {
        // The inner scope closes the stream, so the last byte is written out before the size is
        // read below.
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        // Positions are counted from 0, so one byte written at 16777216 makes the file 16777217
        // bytes long.
        ASSERT_TRUE (out.setPosition (FirmwareImageCheck::maxFileBytes));
        ASSERT_TRUE (out.writeByte (0));
    }
    EXPECT_EQ (huge.getSize(), FirmwareImageCheck::maxFileBytes + 1);
    EXPECT_TRUE (FirmwareImageCheck::describeFileProblem (huge).startsWith ("16777217 bytes, more than the 16 MiB"));
}

TEST (FirmwareImageCheck, KeepsTheFirstHundredProblemsAndCountsTheRest)
{
    Bytes image;

    for (int i = 0; i < 1000; ++i)
        image.insert (image.end(), { 0xF0, 0x00, 0xF7 });

    // The thousand 3-byte messages fill bytes 0 to 2999, so this byte stands at 3000, where
    // message 1001 would have to start with 0xF0.
    image.push_back (0x00);
    const FirmwareImageCheck check (image.data(), image.size());

    // One problem for each short message and one for the stray byte. The count goes on after the
    // list is full.
    EXPECT_EQ (check.getNumProblems(), 1001u);
    ASSERT_EQ (check.getProblems().size(), FirmwareImageCheck::maxProblemsKept + 1);
    // Index 99 is the last of the first hundred: message 100 starts after 99 messages of 3 bytes,
    // at byte 297.
    EXPECT_EQ (check.getProblems()[99].description, "message 100 at byte 297: a message of 3 bytes, too short for the pedal's header");
    // The framing fault, where the reading stopped, is always told.
    EXPECT_EQ (check.getProblems().back().description, "message 1001 at byte 3000: expected 0xF0, found 0x00");
}
