/*
 * Pins the exact wording of the three problem lists and where each one stops. The images are runs
 * of two-byte messages, so each message adds one problem at a predictable offset and the absent
 * closing message adds a last one. The expected text is put together from the same pattern, capped
 * by the limits that the program's own constants give.
 */
#include "firmware/ImageProblemText.h"

#include <gtest/gtest.h>

#include <vector>

// The problem lists the window, upload and verify show, on images with one problem, with
// more than upload lists and with more than the check keeps.

namespace
{
/** count two-byte messages, each too short for the pedal's header, and no closing message. */
std::vector<juce::uint8> tinyMessages (int count)
{
    std::vector<juce::uint8> image;

    for (int i = 0; i < count; ++i)
    {
        image.push_back (0xF0);
        image.push_back (0xF7);
    }

    return image;
}

// Messages count from 1 and take two bytes each, so message 10 starts at byte (10 - 1) * 2 = 18.
juce::String tooShort (int message)
{
    return "message " + juce::String (message) + " at byte " + juce::String ((message - 1) * 2) + ": a message of 2 bytes, too short for the pedal's header";
}

juce::String tooShortLines (int count)
{
    juce::String lines;

    for (int i = 1; i <= count; ++i)
        lines << "  " << tooShort (i) << "\n";

    return lines;
}
} // namespace

TEST (ImageProblemText, OneProblemIsListedAloneEverywhere)
{
    // A stray first byte gives this one problem only; no complaint about a missing closing message
    // joins it.
    const std::vector<juce::uint8> image { 0x00 };
    const FirmwareImageCheck check (image.data(), image.size());
    const juce::String problem ("message 1 at byte 0: expected 0xF0, found 0x00");

    EXPECT_EQ (ImageProblemText::summary (check), problem);
    EXPECT_EQ (ImageProblemText::forUpload (check), "  " + problem + "\n");
    EXPECT_EQ (ImageProblemText::forVerify (check), "  " + problem + "\n");
}

TEST (ImageProblemText, EachFormTellsWhatItLeftOut)
{
    struct Case
    {
        int tinyMessages; // problems: one each, and the missing closing message
        juce::String summaryEnding;
        juce::String uploadEnding;
        juce::String verifyEnding;
    };

    // With 12 messages there are 13 problems: the summary shows one and counts 12, upload lists
    // ten and counts 3, and verify lists them all. With 150 there are 151, of which verify lists
    // 100 and counts 51. The missing closing message is the last problem, so it is the first to
    // drop out of a shortened list.
    const std::vector<Case> cases {
        { 9, " (and 9 more problems)", "  message 10 at byte 18: the image ends without the closing message\n", "  message 10 at byte 18: the image ends without the closing message\n" },
        { 12, " (and 12 more problems)", "  ... and 3 more (firmflow verify lists more)\n", "  message 13 at byte 24: the image ends without the closing message\n" },
        { 150, " (and 150 more problems)", "  ... and 141 more (firmflow verify lists more)\n", "  (51 more are not listed)\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tinyMessages);
        const auto image = tinyMessages (c.tinyMessages);
        const FirmwareImageCheck check (image.data(), image.size());

        EXPECT_EQ (ImageProblemText::summary (check), tooShort (1) + c.summaryEnding);

        // With 9 messages the limit is not reached, so all nine lines appear and the ending
        // supplies the tenth problem.
        const auto uploadListed = std::min (c.tinyMessages, (int) ImageProblemText::maxListedByUpload);
        EXPECT_EQ (ImageProblemText::forUpload (check), tooShortLines (uploadListed) + c.uploadEnding);

        const auto verifyListed = std::min (c.tinyMessages, (int) FirmwareImageCheck::maxProblemsKept);
        EXPECT_EQ (ImageProblemText::forVerify (check), tooShortLines (verifyListed) + c.verifyEnding);
    }
}
