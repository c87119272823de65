/*
 * Checks how DesktopScale::choose picks one scale from several published readings and the user's
 * own setting, by running a table of cases through it. Each case gives the readings and the
 * expected scale, source and warning. The order the table pins down is a valid FIRMFLOW_SCALE,
 * then a toolkit reading other than 1, then GDK_SCALE, then Xft.dpi, and 1.0 if none applies.
 */
#include "app/window/DesktopScale.h"

#include <gtest/gtest.h>

namespace
{
using Source = DesktopScale::Source;

struct ScaleCase
{
    // Printed when a check fails, as the loop over the table does not otherwise say which row it
    // was on.
    const char* what;
    DesktopScale::Readings readings;
    double scale;
    Source source;
    bool warns;
};

// Readings are listed as toolkit scale, FIRMFLOW_SCALE, GDK_SCALE and resource text. Xft.dpi is
// divided by 96, so 144 gives 1.5, while 72 would give 0.75 and is raised to 1. A GDK_SCALE of 12
// is cut to 4, but an out-of-range FIRMFLOW_SCALE is dropped with a warning and the next source
// decides.
const ScaleCase scaleCases[] = {
    { "nothing published", { 1.0, "", "", "" }, 1.0, Source::none, false },
    { "the desktop's scale, as the toolkit reads it", { 2.0, "", "", "" }, 2.0, Source::toolkit, false },
    { "the toolkit's reading before GDK_SCALE and Xft.dpi", { 2.0, "", "3", "Xft.dpi:\t144\n" }, 2.0, Source::toolkit, false },
    { "Xft.dpi alone, as KDE and Xfce publish it", { 1.0, "", "", "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n" }, 1.5, Source::xftDpi, false },
    { "Xft.dpi 192", { 1.0, "", "", "Xft.dpi: 192" }, 2.0, Source::xftDpi, false },
    { "Xft.dpi 96 is scale 1", { 1.0, "", "", "Xft.dpi: 96" }, 1.0, Source::xftDpi, false },
    { "Xft.dpi below 96 keeps the window whole", { 1.0, "", "", "Xft.dpi: 72" }, 1.0, Source::xftDpi, false },
    { "a resource that only ends in Xft.dpi is another one", { 1.0, "", "", "Foo.Xft.dpi: 144" }, 1.0, Source::none, false },
    { "Xft.dpi that is not a number", { 1.0, "", "", "Xft.dpi: lots" }, 1.0, Source::none, false },
    { "GDK_SCALE before Xft.dpi", { 1.0, "", "2", "Xft.dpi: 144" }, 2.0, Source::gdkScale, false },
    { "GDK_SCALE that is not a number", { 1.0, "", "two", "Xft.dpi: 144" }, 1.5, Source::xftDpi, false },
    { "GDK_SCALE far too large is held", { 1.0, "", "12", "" }, 4.0, Source::gdkScale, false },
    { "FIRMFLOW_SCALE where nothing is published", { 1.0, "1.5", "", "" }, 1.5, Source::firmflowScale, false },
    { "FIRMFLOW_SCALE over the desktop's", { 2.0, "1.25", "2", "Xft.dpi: 192" }, 1.25, Source::firmflowScale, false },
    { "FIRMFLOW_SCALE=1 undoes a desktop's scale", { 2.0, "1", "", "" }, 1.0, Source::firmflowScale, false },
    { "FIRMFLOW_SCALE with spaces", { 1.0, " 2 ", "", "" }, 2.0, Source::firmflowScale, false },
    { "FIRMFLOW_SCALE not a number: ignored, said", { 1.0, "big", "", "Xft.dpi: 144" }, 1.5, Source::xftDpi, true },
    { "FIRMFLOW_SCALE negative: ignored, said", { 2.0, "-2", "", "" }, 2.0, Source::toolkit, true },
    { "FIRMFLOW_SCALE too large: ignored, said", { 1.0, "10", "", "" }, 1.0, Source::none, true },
    { "FIRMFLOW_SCALE too small: ignored, said", { 1.0, "0.5", "", "" }, 1.0, Source::none, true },
    { "FIRMFLOW_SCALE with two points: ignored, said", { 1.0, "1.5.1", "", "" }, 1.0, Source::none, true },
};
} // namespace

TEST (DesktopScale, ChoosesTheScaleFromWhatIsPublishedAndTheUsersSetting)
{
    for (const auto& c : scaleCases)
    {
        const auto choice = DesktopScale::choose (c.readings);
        EXPECT_DOUBLE_EQ (choice.scale, c.scale) << c.what;
        // The source is checked apart from the scale because different sources can give the same
        // number: 1.0 comes from none, Xft.dpi and FIRMFLOW_SCALE in the table.
        EXPECT_EQ (choice.source, c.source) << c.what;
        EXPECT_EQ (choice.warning.isNotEmpty(), c.warns) << c.what << ": " << choice.warning;

        if (c.warns)
        {
            // The warning has to quote the value just as the user typed it, for example
            // FIRMFLOW_SCALE="1.5.1", so that the mistake can be found.
            EXPECT_TRUE (choice.warning.contains ("FIRMFLOW_SCALE=\"" + c.readings.firmflowScale + "\"")) << choice.warning;
        }
    }
}
