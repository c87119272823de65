#include "support/OwnDisplay.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

// The program on an X server of the test's own, set up as a desktop at some scale publishes
// it; the window's size and its size hints are read back from the server.

#if JUCE_LINUX

namespace
{
struct DesktopCase
{
    const char* what;
    const char* resources; // merged with xrdb; empty for none
    bool gnomeScale2; // GNOME's scaling-factor 2, through a settings file of the test's own
    juce::StringArray environment;
    int width, height;
    const char* errors; // what the program prints, in part; empty: nothing at all
};

const DesktopCase desktopCases[] = {
    { "nothing published", "", false, {}, 650, 400, "" },
    { "GNOME at 2", "", true, {}, 1300, 800, "" },
    { "KDE or Xfce at 150 %: only Xft.dpi 144", "Xft.dpi: 144", false, {}, 975, 600, "" },
    { "GDK_SCALE=2", "", false, { "GDK_SCALE=2" }, 1300, 800, "" },
    { "FIRMFLOW_SCALE=1.5 where nothing is published", "", false, { "FIRMFLOW_SCALE=1.5" }, 975, 600, "" },
    { "FIRMFLOW_SCALE=1 over GNOME's 2", "", true, { "FIRMFLOW_SCALE=1" }, 650, 400, "" },
    { "a FIRMFLOW_SCALE out of range, beside Xft.dpi 192", "Xft.dpi: 192", false, { "FIRMFLOW_SCALE=20" }, 1300, 800,
      "FIRMFLOW_SCALE=\"20\" is not a scale from 1 to 4 (such as 1.5); it is ignored" },
};

// Waits for the window, lets the size hints settle, reads them and the window's size, then ends
// the program as a user's session would.
const char* const showAndMeasure = R"(
    out=$1; bin=$2; shift 2
    env "$@" "$bin" --simulate 2>"$out/errors" & pid=$!
    for i in $(seq 200); do w=$(xdotool search --name '^Sofrex Vibrato version' | head -1); [ -n "$w" ] && break; sleep 0.05; done
    [ -n "$w" ] || { echo "no window" > "$out/geometry"; kill $pid; exit 1; }
    sleep 1.5
    xwininfo -id "$w" > "$out/geometry"
    xprop -id "$w" WM_NORMAL_HINTS > "$out/hints"
    kill $pid; wait $pid
    true
)";

int valueAfter (const juce::String& text, const juce::String& label)
{
    return text.fromFirstOccurrenceOf (label, false, false).trimStart().getIntValue();
}

bool haveDesktopSettingTools()
{
    for (const auto* tool : { "/usr/bin/xdotool", "/usr/bin/xrdb", "/usr/bin/xprop", "/usr/bin/xwininfo", "/usr/bin/gsettings" })
        if (! juce::File (tool).existsAsFile())
            return false;

    return true;
}
} // namespace

TEST (AppProcessScale, TheWindowFollowsTheScaleTheDesktopPublishesAndItsHintsMatch)
{
    if (! haveDesktopSettingTools())
        GTEST_SKIP() << "needs xdotool, xrdb, xprop, xwininfo and gsettings (scripts/setup installs them)";

    for (const auto& c : desktopCases)
    {
        SCOPED_TRACE (c.what);
        const TemporaryFolder folder ("firmflow-scale");
        ASSERT_TRUE (folder.exists());
        const auto out = folder.getFolder();

        const OwnDisplay display ("1920x1200x24");
        ASSERT_TRUE (display.isReady()) << display.failure();

        // A window manager's work area, as any desktop sets one.
        display.tool ({ "xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", "0, 0, 1920, 1200" });

        if (juce::String (c.resources).isNotEmpty())
        {
            const auto resources = out.getChildFile ("resources");
            ASSERT_TRUE (resources.replaceWithText (juce::String (c.resources) + "\n"));
            display.tool ({ "xrdb", "-merge", resources.getFullPathName() });
        }

        juce::StringArray environment (c.environment);

        if (c.gnomeScale2)
        {
            const auto keyfile = out.getChildFile ("config/glib-2.0/settings/keyfile");
            ASSERT_TRUE (keyfile.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (keyfile.replaceWithText ("[org/gnome/desktop/interface]\nscaling-factor=uint32 2\n"));
            environment.addArray ({ "GSETTINGS_BACKEND=keyfile", "XDG_CONFIG_HOME=" + out.getChildFile ("config").getFullPathName() });
        }

        juce::StringArray command { "/bin/bash", "-c", showAndMeasure, "scale", out.getFullPathName(), FIRMFLOW_BINARY };
        command.addArray (environment);
        ASSERT_EQ (display.tool (command), "");

        const auto geometry = out.getChildFile ("geometry").loadFileAsString();
        const auto hints = out.getChildFile ("hints").loadFileAsString();
        EXPECT_EQ (valueAfter (geometry, "Width:"), c.width) << geometry;
        EXPECT_EQ (valueAfter (geometry, "Height:"), c.height) << geometry;

        const auto size = juce::String (c.width) + " by " + juce::String (c.height);
        EXPECT_TRUE (hints.contains ("program specified minimum size: " + size)) << hints;
        EXPECT_TRUE (hints.contains ("program specified maximum size: " + size)) << hints;

        const auto errors = out.getChildFile ("errors").loadFileAsString();

        if (juce::String (c.errors).isEmpty())
        {
            EXPECT_EQ (errors, "");
        }
        else
        {
            EXPECT_TRUE (errors.contains (c.errors)) << errors;
        }
    }
}

#endif
