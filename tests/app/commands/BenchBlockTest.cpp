#include "app/commands/BenchBlock.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/PedalSysexFormat.h"

#include <gtest/gtest.h>

#include <sstream>

// The block as a command writes it: only on a terminal without JSON, cleared only where one
// was drawn, and its last frame drawn however soon it follows the one before.

namespace
{
#if JUCE_WINDOWS
constexpr bool consoleTakesCursorMoves = false; // the console's answer, and a test's output is no console
#else
constexpr bool consoleTakesCursorMoves = true;
#endif

class BenchBlockWriting : public testing::Test
{
protected:
    const std::vector<juce::uint8> image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId);
    const FirmwareImageCheck check { image.data(), image.size() };
    std::ostringstream out, err;
    const ConsoleStreams console { out, err, true };
};
} // namespace

TEST_F (BenchBlockWriting, IsDrawnOnlyOnATerminalWithoutJson)
{
    const struct Case
    {
        bool terminal, json, drawn;
    } cases[] = { { false, false, false }, { false, true, false }, { true, true, false }, { true, false, consoleTakesCursorMoves } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("terminal ") + (c.terminal ? "yes" : "no") + ", json " + (c.json ? "yes" : "no"));
        EXPECT_EQ (BenchBlock::isDrawnOn ({ out, err, c.terminal }, c.json), c.drawn);
    }
}

TEST_F (BenchBlockWriting, IsClearedOnlyWhereOneStandsAndItsLastFrameIsAlwaysDrawn)
{
    BenchBlock block (console, check, 100);

    // Nothing drawn yet: nothing to clear, the line goes where the cursor stands.
    block.clear();
    EXPECT_EQ (out.str(), "");

    block.draw ({}, { "waiting for pedals" }, false);
    EXPECT_EQ (out.str(), "\rwaiting for pedals\x1b[K\n");

    // The last frame follows at once, however soon; then the block is cleared once, not twice.
    block.draw ({}, { "3 done" }, true);
    EXPECT_EQ (out.str(), "\rwaiting for pedals\x1b[K\n\x1b[1A\r3 done\x1b[K\n");
    out.str ({});
    block.clear();
    block.clear();
    EXPECT_EQ (out.str(), "\x1b[1A\r\x1b[J");
    EXPECT_EQ (err.str(), "");
}
