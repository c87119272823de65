/*
 * Exercises the walk that splits an image into messages and stops at the first byte that breaks
 * the pattern. Whole images must yield each message's offset and length; broken ones must yield
 * the kind of problem, its message number and offset, and the text built from these. The messages
 * found before a problem remain available, which ties the message number to the size of the list.
 */
#include "firmware/PedalSysexFormat.h"
#include "firmware/SysexImageWalk.h"
#include "firmware/ZarnVibratoFirmwareClass.h"
#include "support/BytesFirmware.h"

#include <gtest/gtest.h>

using Problem = SysexImageWalk::Problem;

namespace
{
std::vector<size_t> lengthsOf (const SysexImageWalk& walk)
{
    std::vector<size_t> lengths;

    for (auto& m : walk.getMessages())
        lengths.push_back (m.length);

    return lengths;
}

// Takes a by value, so an image shared between cases, such as twoMessages, is left unchanged.
std::vector<juce::uint8> concat (std::vector<juce::uint8> a, const std::vector<juce::uint8>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST (ImageWalk, WholeImagesListEveryMessageWithItsOffsetAndLength)
{
    // 54 is 9 + 2 + 40 + 3. The vector is a temporary that is gone after this statement, so what
    // is asked of the walk below must not need the bytes again.
    const auto image = SysexImageWalk (SysexImages::image ({ 9, 2, 40, 3 }).data(), 54);
    ASSERT_TRUE (image.isWhole());
    EXPECT_EQ (lengthsOf (image), (std::vector<size_t> { 9, 2, 40, 3 }));
    // The third message starts after the first two: 9 + 2 = 11.
    EXPECT_EQ (image.getMessages()[2].offset, 11u);
    EXPECT_EQ (image.describeProblem(), "");

    // An 0xF0 inside a message is data: only the first 0xF7 ends it.
    const std::vector<juce::uint8> nested { 0xF0, 0xF0, 0x01, 0xF7, 0xF0, 0xF7 };
    const SysexImageWalk walk (nested.data(), nested.size());
    ASSERT_TRUE (walk.isWhole());
    EXPECT_EQ (lengthsOf (walk), (std::vector<size_t> { 4, 2 }));
}

TEST (ImageWalk, BuiltInImageIs399MessagesFillingItExactly)
{
    ZarnVibratoFirmwareClass record;
    const SysexImageWalk walk (record.getCodePtr(), (size_t) record.getSize());

    ASSERT_TRUE (walk.isWhole());
    ASSERT_EQ (walk.getMessages().size(), 399u);
    EXPECT_EQ (walk.getMessages().front().length, 9u);
    EXPECT_EQ (walk.getMessages().back().length, 9u);
    // The last message must end exactly at the end of the image, with no byte left over.
    EXPECT_EQ (walk.getMessages().back().offset + 9, 237821u);

    for (size_t i = 1; i < 398; ++i)
        EXPECT_EQ (walk.getMessages()[i].length, 599u) << i;
}

TEST (ImageWalk, ReportsTheFirstProblemWithItsMessageAndOffset)
{
    // Messages of 9 and 5 bytes fill 14 bytes, so whatever is appended is reported as message 3 at
    // byte 14.
    const auto twoMessages = SysexImages::image ({ 9, 5 });

    struct Case
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        Problem problem;
        int message;
        size_t offset;
        const char* text;
    };

    const Case cases[] = {
        { "stray byte between messages", concat (concat (SysexImages::message (9), { 0x00 }), SysexImages::message (5)), Problem::strayByte, 2, 9, "message 2 at byte 9: expected 0xF0, found 0x00" },
        { "stray byte after the last message", concat (twoMessages, { 0x7E }), Problem::strayByte, 3, 14, "message 3 at byte 14: expected 0xF0, found 0x7E" },
        { "image not starting with 0xF0", concat ({ 0xF7 }, twoMessages), Problem::strayByte, 1, 0, "message 1 at byte 0: expected 0xF0, found 0xF7" },
        { "last message without 0xF7", concat (twoMessages, { 0xF0, 0x01, 0x02 }), Problem::unterminatedMessage, 3, 14, "message 3 at byte 14: no 0xF7 before the end of the image" },
        { "lone 0xF0", { 0xF0 }, Problem::unterminatedMessage, 1, 0, "message 1 at byte 0: no 0xF7 before the end of the image" },
    };

    for (auto& c : cases)
    {
        const SysexImageWalk walk (c.bytes.data(), c.bytes.size());
        EXPECT_FALSE (walk.isWhole()) << c.name;
        EXPECT_EQ (walk.getProblem(), c.problem) << c.name;
        EXPECT_EQ (walk.getProblemMessage(), c.message) << c.name;
        EXPECT_EQ (walk.getProblemOffset(), c.offset) << c.name;
        // Messages count from 1, so a problem in message 3 leaves two complete messages in the
        // list.
        EXPECT_EQ (walk.getMessages().size(), (size_t) c.message - 1) << c.name;
        EXPECT_EQ (walk.describeProblem(), c.text) << c.name;
    }
}

TEST (ImageWalk, NoBytesIsAProblemAndNothingIsRead)
{
    const juce::uint8 one = 0xF0;

    // A null pointer with a size of 100 must be caught before the first read, and a valid pointer
    // with size 0 must not be read although its byte would start a message.
    for (auto walk : { SysexImageWalk (nullptr, 0), SysexImageWalk (nullptr, 100), SysexImageWalk (&one, 0) })
    {
        EXPECT_FALSE (walk.isWhole());
        EXPECT_EQ (walk.getProblem(), Problem::noBytes);
        EXPECT_EQ (walk.getProblemMessage(), 1);
        EXPECT_EQ (walk.getProblemOffset(), 0u);
        EXPECT_EQ (walk.describeProblem(), "the image has no bytes");
    }
}

TEST (ImageWalk, ReadsNoBytePastTheGivenSize)
{
    // The 0xF7 that would end the message lies just beyond the range: it must not count.
    const auto bytes = SysexImages::message (6);
    // Gives the walk five of the six bytes.
    const SysexImageWalk walk (bytes.data(), bytes.size() - 1);
    EXPECT_EQ (walk.getProblem(), Problem::unterminatedMessage);
}
