#include "firmware/FirmwareImageCheck.h"
#include "firmware/PedalSysexFormat.h"

#include <gtest/gtest.h>

// What the fuzz targets under fuzz/ found, each kept as a case here (and its input in
// tests/fuzz-corpus/, which every fuzz run starts from).

namespace
{
using Format = PedalSysexFormat;

void append (Format::Bytes& image, const Format::Bytes& message)
{
    image.insert (image.end(), message.begin(), message.end());
}
} // namespace

// fuzz_image_check: a closing message that comes too early was reported after the problems
// of the messages behind it, although the problems are to come in the order of the image.
TEST (FuzzFindings, TooFewBlocksBeforeTheClosingMessageIsReportedInItsPlace)
{
    const auto id = Format::placeholderManufacturerId;
    const Format::Bytes payload (Format::payloadBytesPerBlock, 0x5A);

    Format::Bytes image;
    append (image, Format::openingMessage (id));
    append (image, Format::dataMessage (id, 0, 3, payload.data()));
    append (image, Format::dataMessage (id, 1, 3, payload.data()));
    append (image, Format::closingMessage (id));
    append (image, Format::dataMessage (id, 2, 3, payload.data()));

    const FirmwareImageCheck check (image.data(), image.size());
    const auto& problems = check.getProblems();

    ASSERT_EQ (problems.size(), 2u);
    EXPECT_EQ (problems[0].message, 4);
    EXPECT_EQ (problems[0].description, "message 4 at byte 1207: the data blocks give the count 3, but 2 came before the closing message");
    EXPECT_EQ (problems[1].message, 5);
    EXPECT_EQ (problems[1].description, "message 5 at byte 1216: a message after the closing message (message 4)");
}
