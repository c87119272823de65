/*
 * Checks the firmware records, the seven-bit packing and the image builder, partly against literal
 * bytes and partly against each other. The layout tests cut an image into messages with walk, a
 * small splitter of their own, and hand what follows each data message's header to decodeBlock.
 * Joining the decoded payloads in message order must give back the bytes that were packed. The
 * remaining tests pin the packing, the padding and numbering of blocks and the manufacturer id
 * parser on inputs small enough to work out by hand.
 */
#include "firmware/PedalSysexFormat.h"
#include "firmware/ZarnVibratoFirmwareClass.h"

#include <gtest/gtest.h>

namespace
{
using Format = PedalSysexFormat;

struct Message
{
    // Points into the walked image and owns nothing, so the image has to outlive the message. The
    // length counts both the F0 and the F7.
    const juce::uint8* start;
    size_t length;
};

// Splits an image at each F0 .. first F7; fails the test on anything between or after messages.
std::vector<Message> walk (const juce::uint8* data, size_t size)
{
    std::vector<Message> messages;
    size_t pos = 0;

    while (pos < size)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns one. The explicit return after it ends the walk, and the caller
        // gets the messages found so far.
        EXPECT_EQ (data[pos], Format::sysexStart) << "at offset " << pos;

        if (data[pos] != Format::sysexStart)
            return messages;

        auto end = pos + 1;
        while (end < size && data[end] != Format::sysexEnd)
            ++end;

        EXPECT_LT (end, size) << "unterminated message at " << pos;

        if (end == size)
            return messages;

        // end is the index of the F7, hence the + 1: an F0 at 0 and an F7 at 8 give a length of 9,
        // and the next message has to start at 9.
        messages.push_back ({ data + pos, end - pos + 1 });
        pos = end + 1;
    }

    return messages;
}
} // namespace

TEST (FirmwareRecord, BaseConstructorHasNoImage)
{
    // With revision 0 the description has no revision part; the next test shows the " - R1806"
    // that a non-zero one adds.
    FirmwareBaseClass record ("Pedal", "2.0", 0);
    EXPECT_EQ (record.getCodePtr(), nullptr);
    EXPECT_EQ (record.getSize(), 0);
    EXPECT_EQ (record.getDescription(), "Pedal version 2.0");
}

TEST (FirmwareRecord, BuiltInRecordReportsItsIdentityUntilRenamed)
{
    ZarnVibratoFirmwareClass record;
    EXPECT_EQ (record.getProduct(), "ZarnVibrato");
    EXPECT_EQ (record.getVersion(), "1.0.05");
    EXPECT_EQ (record.getRevision(), 1806);
    EXPECT_EQ (record.getSize(), 237821);
    // Compares addresses, not contents: the record hands out the static array itself.
    EXPECT_EQ (record.getCodePtr(), ZarnVibratoFirmwareClass::code);

    // The description has to follow the new product name, while version and revision stay as built
    // in.
    record.setProduct ("Sofrex Vibrato");
    EXPECT_EQ (record.getProduct(), "Sofrex Vibrato");
    EXPECT_EQ (record.getVersion(), "1.0.05");
    EXPECT_EQ (record.getRevision(), 1806);
    EXPECT_EQ (record.getDescription(), "Sofrex Vibrato version 1.0.05 - R1806");
}

TEST (BuiltInImage, Is399BackToBackSysexMessagesOfThePedalsLayout)
{
    ZarnVibratoFirmwareClass record;
    const auto messages = walk (record.getCodePtr(), (size_t) record.getSize());

    // Has to stop the test on failure, since the loop below indexes messages up to 397.
    ASSERT_EQ (messages.size(), 399u);
    EXPECT_EQ ((size_t) record.getSize(), 9u + 397u * 599u + 9u);

    const auto opening = Format::openingMessage (Format::placeholderManufacturerId);
    const auto closing = Format::closingMessage (Format::placeholderManufacturerId);
    EXPECT_EQ (std::vector<juce::uint8> (messages.front().start, messages.front().start + 9), opening);
    EXPECT_EQ (std::vector<juce::uint8> (messages.back().start, messages.back().start + 9), closing);

    // Messages 0 and 398 are the opening and closing ones, which leaves 1 to 397 for the data
    // blocks.
    for (size_t i = 1; i < 398; ++i)
    {
        const auto& m = messages[i];
        ASSERT_EQ (m.length, Format::dataMessageBytes) << "message " << i;
        EXPECT_EQ (m.start[4], 0x00);
        EXPECT_EQ (m.start[5], 0x6A);
        EXPECT_EQ (m.start[6], Format::commandData);
        EXPECT_EQ (m.start[7], Format::subCodeData);

        // Skips the F0 and the F7 at the ends; everything between them must keep its high bit
        // clear, as MIDI requires of data bytes.
        for (size_t b = 1; b + 1 < m.length; ++b)
            ASSERT_LT (m.start[b], 0x80) << "message " << i << " byte " << b;

        Format::DataBlock block;
        ASSERT_TRUE (Format::decodeBlock (m.start + Format::headerBytes, block)) << "message " << i;
        // Blocks count from 0 but follow the opening message, so message 1 carries block 0 and
        // message 397 carries block 396.
        EXPECT_EQ (block.number, (int) i - 1);
        EXPECT_EQ (block.count, 397);
        EXPECT_EQ (block.payload.size(), 512u);
    }
}

TEST (BuiltInImage, CarriesTheStandInPayload)
{
    // 397 blocks of 512 bytes make 203264 bytes to compare.
    const auto payload = Format::makeStandInPayload (397);
    ZarnVibratoFirmwareClass record;
    const auto messages = walk (record.getCodePtr(), (size_t) record.getSize());
    ASSERT_EQ (messages.size(), 399u);

    std::vector<juce::uint8> unpacked;

    for (size_t i = 1; i < 398; ++i)
    {
        Format::DataBlock block;
        ASSERT_TRUE (Format::decodeBlock (messages[i].start + Format::headerBytes, block));
        unpacked.insert (unpacked.end(), block.payload.begin(), block.payload.end());
    }

    EXPECT_EQ (unpacked, payload);
}

TEST (SevenBitPacking, RoundTripsEveryLengthAndKeepsHighBitsInTheLeadingByte)
{
    struct Case
    {
        std::vector<juce::uint8> plain;
        std::vector<juce::uint8> packed;
    };

    // Up to seven plain bytes share one packing byte, so the eighth byte in the last case opens a
    // new group: 0x90 becomes 0x01 for its high bit and 0x10 for the rest. In the third case only
    // the second byte has a high bit, which sets bit 1 and gives 0x02.
    const Case cases[] = {
        { {}, {} },
        { { 0x80 }, { 0x01, 0x00 } },
        { { 0x01, 0xFF, 0x7F }, { 0x02, 0x01, 0x7F, 0x7F } },
        // bit i of the packing byte is the high bit of the i-th byte after it
        { { 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81 }, { 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01 } },
        { { 0, 0, 0, 0, 0, 0, 0, 0x90 }, { 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x10 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Format::pack7 (c.plain.data(), c.plain.size()), c.packed);
        std::vector<juce::uint8> back;
        EXPECT_TRUE (Format::unpack7 (c.packed.data(), c.packed.size(), back));
        EXPECT_EQ (back, c.plain);
    }

    EXPECT_EQ (Format::packedSize (Format::plainBytesPerBlock), Format::packedBytesPerBlock);
}

TEST (SevenBitPacking, RejectsBytesThatCannotComeFromPacking)
{
    std::vector<juce::uint8> plain;
    const std::vector<juce::uint8> highDataByte { 0x00, 0x80 };
    const std::vector<juce::uint8> highPackingByte { 0x80, 0x00 };
    // Bit 1 claims a high bit for a second data byte, but only one byte follows.
    const std::vector<juce::uint8> bitForMissingByte { 0x02, 0x00 };
    // Packing nothing yields nothing, so a packing byte without data after it cannot be genuine.
    const std::vector<juce::uint8> lonePackingByte { 0x00 };

    EXPECT_FALSE (Format::unpack7 (highDataByte.data(), highDataByte.size(), plain));
    EXPECT_FALSE (Format::unpack7 (highPackingByte.data(), highPackingByte.size(), plain));
    EXPECT_FALSE (Format::unpack7 (bitForMissingByte.data(), bitForMissingByte.size(), plain));
    EXPECT_FALSE (Format::unpack7 (lonePackingByte.data(), lonePackingByte.size(), plain));
}

TEST (ImagePacker, PadsAShortPayloadWithErasedBytesAndNumbersBlocksBigEndian)
{
    // One byte more than a block holds: 513 bytes need two blocks, and the second has a single
    // payload byte followed by 511 bytes of padding.
    const std::vector<juce::uint8> payload (513, 0x11);
    const auto image = Format::buildImage (payload, { 0x01, 0x02, 0x03 });
    const auto messages = walk (image.data(), image.size());

    // The opening message, two data messages and the closing message.
    ASSERT_EQ (messages.size(), 4u);
    EXPECT_EQ (messages[0].start[1], 0x01);
    EXPECT_EQ (messages[0].start[3], 0x03);

    Format::DataBlock second;
    ASSERT_TRUE (Format::decodeBlock (messages[2].start + Format::headerBytes, second));
    EXPECT_EQ (second.number, 1);
    EXPECT_EQ (second.count, 2);
    EXPECT_EQ (second.payload[0], 0x11);
    EXPECT_EQ (second.payload[1], 0xFF);
    EXPECT_EQ (second.payload[511], 0xFF);

    // block 1 of 2: the plain bytes start 00 01 00 02, so the packed ones read 00 | 00 01 00 02
    EXPECT_EQ (messages[2].start[Format::headerBytes + 2], 0x01);
    EXPECT_EQ (messages[2].start[Format::headerBytes + 4], 0x02);
}

TEST (ImagePacker, ParsesOnlyThreeSevenBitManufacturerBytes)
{
    Format::ManufacturerId id {};
    EXPECT_TRUE (Format::parseManufacturerId ("00 7F 7F", id));
    EXPECT_EQ (id, Format::placeholderManufacturerId);

    // In turn: no bytes, too few, too many, a byte above 0x7F, a 0x prefix and digits that are not
    // hexadecimal.
    for (auto bad : { "", "00 7F", "00 7F 7F 01", "00 80 01", "0x00 01 02", "zz 01 02" })
        EXPECT_FALSE (Format::parseManufacturerId (bad, id)) << bad;
}
