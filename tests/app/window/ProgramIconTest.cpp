#include "app/window/ProgramIcon.h"

#include <gtest/gtest.h>

// The icon is the drawing compiled in, rendered whole at every size the desktops ask for:
// a blue glass tile with a white MIDI socket, transparent around the tile's rounded corners.

TEST (ProgramIcon, EverySizeShowsTheBlueTileAndTheWhiteSocketWithinClearCorners)
{
    for (const int size : { 16, 32, 64, 256 })
    {
        SCOPED_TRACE (size);
        const auto icon = ProgramIcon::render (size);
        ASSERT_TRUE (icon.isValid());
        ASSERT_EQ (icon.getWidth(), size);
        ASSERT_EQ (icon.getHeight(), size);

        // Positions in the drawing's 256-unit frame.
        const auto at = [&] (int x, int y)
        { return icon.getPixelAt (x * size / 256, y * size / 256); };

        EXPECT_EQ (at (0, 0).getAlpha(), 0) << "a corner outside the rounded tile";
        EXPECT_EQ (at (255, 255).getAlpha(), 0);

        const auto tile = at (24, 176); // the lower, bluer half of the glass
        EXPECT_EQ (tile.getAlpha(), 255);
        EXPECT_GT (tile.getBlue(), tile.getRed() + 60) << tile.toDisplayString (true).toStdString();

        const auto ring = at (128, 212); // the socket's white rim, below its notch
        EXPECT_GT (ring.getBrightness(), 0.8f) << ring.toDisplayString (true).toStdString();

        const auto hole = at (128, 150); // the socket's dark inside, between the pins
        EXPECT_LT (hole.getBrightness(), 0.6f) << hole.toDisplayString (true).toStdString();
        EXPECT_GT (hole.getBlue(), hole.getRed()) << hole.toDisplayString (true).toStdString();
    }
}

TEST (ProgramIcon, TheDrawingCompiledInIsTheResourceFile)
{
    const auto file = juce::File (FIRMFLOW_SOURCE_DIR).getChildFile ("resources/firmflow.svg");
    EXPECT_EQ (juce::String::fromUTF8 (ProgramIcon::svgText()), file.loadFileAsString());
}
