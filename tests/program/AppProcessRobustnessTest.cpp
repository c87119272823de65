#include "firmware/PedalSysexFormat.h"
#include "support/DesktopActions.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "support/UploadLockWatch.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#if ! JUCE_WINDOWS // see support/ProgramRun.h

    #include <X11/Xlib.h>

// The real program, closed with its close button or quit with Ctrl-C at random moments of
// an upload to the simulated pedal: it must end cleanly and promptly, with no upload thread
// ended by force. In the sanitizer builds (scripts/sanitize) the program is built with the
// same checks, and any report ends it with a failing exit code or shows in its error output.
// These start the program's window, so CTest runs them one at a time with the other
// AppProcess suites.

namespace
{
using Format = PedalSysexFormat;

#if defined(__has_feature)
    #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
        #define FIRMFLOW_TEST_SANITIZED 1
    #endif
#endif

// The program quits in a few hundred ms, even on a busy machine. A thread ended by force
// would first hold the quit up for 2 s (5 s + 2 s after the close button), and says so on
// its error output, which is checked too. Under the sanitizers the program runs several
// times slower and its runtime's start and end vary by seconds (a 3.9 s quit was seen once
// in a ThreadSanitizer run), so there only the message tells a forced end.
#ifdef FIRMFLOW_TEST_SANITIZED
constexpr juce::uint32 quitWithinMs = 6000;
#else
constexpr juce::uint32 quitWithinMs = 2000;
#endif

struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0;
};

class AppProcessRobustness : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || ! juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "needs a display with xdotool (scripts/test runs under xvfb-run)";

        // A display server resets when its last client leaves, and refuses the next program
        // while it does; this connection stays for the whole test so that it never resets.
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);

        ASSERT_TRUE (folder.exists());

        // Opening, three data blocks, closing: the whole upload in about 650 ms.
        const auto image = Format::buildImage (Format::makeStandInPayload (3), Format::placeholderManufacturerId);
        ASSERT_TRUE (imageFile.replaceWithData (image.data(), image.size()));

        const auto seed = std::random_device {}();
        random.seed (seed);
        RecordProperty ("seed", (int) seed);
        std::cout << "seed " << seed << "\n";
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** Where the program's window is, once it has appeared (its title names the image file). */
    bool waitForWindow (Geometry& geometry)
    {
        return waitForWindowNamed ("^" + imageFile.getFileNameWithoutExtension() + " ", 20000, geometry);
    }

    /** Where the first window whose name matches the pattern is, once it has appeared within the time. */
    static bool waitForWindowNamed (const juce::String& pattern, int timeoutMs, Geometry& geometry)
    {
        juce::String window;

        if (! waitFor ([&] { return (window = DesktopActions::findWindow (pattern)).isNotEmpty(); }, timeoutMs, 20))
            return false;

        geometry = geometryOf (window);
        return true;
    }

    static Geometry geometryOf (const juce::String& window)
    {
        Geometry geometry;

        for (auto line : juce::StringArray::fromLines (runTool ({ "xdotool", "getwindowgeometry", "--shell", window })))
        {
            const auto value = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();

            if (line.startsWith ("X="))
                geometry.x = value;

            if (line.startsWith ("Y="))
                geometry.y = value;

            if (line.startsWith ("WIDTH="))
                geometry.width = value;

            if (line.startsWith ("HEIGHT="))
                geometry.height = value;
        }

        return geometry;
    }

    static void click (const Geometry& window, int x, int y)
    {
        runTool ({ "xdotool", "mousemove", juce::String (window.x + x), juce::String (window.y + y), "click", "1" });
    }

    int randomMs (int from, int to) { return std::uniform_int_distribution<int> (from, to) (random); }

    TemporaryFolder folder { "firmflow-robustness" };
    juce::File imageFile = folder.getChildFile ("robustness-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".syx");
    std::mt19937 random;
    Display* display = nullptr;
};
} // namespace

TEST_F (AppProcessRobustness, ClosedOrInterruptedAtRandomMomentsOfAnUploadItEndsCleanlyAndPromptly)
{
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        RunningProgram program ({ "--simulate", "--firmware", imageFile.getFullPathName() }, { true, {} });
        Geometry g;
        ASSERT_TRUE (waitForWindow (g)) << "no window appeared on display " << DesktopActions::displayName() << "; the program printed: " << program.errors();

        // Where the panel puts its widgets in the 650 x 400 window (26-pixel title bar). Each
        // step waits for what its click does, as a user looks before the next click.
        using namespace DesktopActions;
        const auto at = [&] (int x, int y, const std::function<bool()>& effect) { return pressUntil (g.x + x, g.y + y, effect); };
        const auto streaming = [] { return uploadHoldsPort (SimulatedPedalDeviceLayer::deviceIdentifier); };

        ASSERT_TRUE (at (325, 169, menuIsShown)) << "the port selector did not open";
        // "Simulated pedal", the only device here: the menu closes and the update button turns green.
        ASSERT_TRUE (at (99, 242, [&] { return ! menuIsShown() && looksGreen (g.x + 556, g.y + 259); })) << "the pedal was not chosen";
        ASSERT_TRUE (at (587, 259, streaming)) << "the upload did not start";
        juce::Thread::sleep (randomMs (0, 900)); // anywhere in the upload, or just after it

        auto start = std::chrono::steady_clock::now();
        const auto byCloseButton = i % 2 == 0;

        if (byCloseButton)
        {
            // The close button, on the left of the title bar. While the upload runs the program
            // asks first; after its end it just quits. A loaded machine may take seconds to show
            // the question, so the test waits for one or the other, not for a fixed time (a
            // second press while the question is up does nothing).
            const auto question = [] { return findShownWindow ("^The update is running$"); };
            ASSERT_TRUE (pressUntil (g.x + 19, g.y + 16, [&] { return question().isNotEmpty() || ! program.isRunning(); }, 5000, 2))
                << "neither a question nor the end";

            // The user stops the upload. The question's two buttons sit side by side below the
            // middle, "Stop and close" on the right; a box found as soon as it is mapped may not
            // take its first click, so the press is repeated until the box has gone.
            if (const auto shown = question(); shown.isNotEmpty())
            {
                const auto q = geometryOf (shown);
                const auto stopAndClose = [&]
                {
                    start = std::chrono::steady_clock::now();
                    click (q, q.width / 2 + 40, q.height * 95 / 100 - 10);
                };
                stopAndClose();

                for (int retry = 0; retry < 3 && ! waitFor ([&] { return question().isEmpty(); }, 1500, 20); ++retry)
                    stopAndClose();
            }
        }
        else
        {
            program.interrupt();
        }

        // The upload's end, seen as the port's lock let go, is judged; the toolkit's teardown
        // after it only has to end.
        ASSERT_TRUE (waitFor ([&] { return ! streaming(); }, 10000, 5));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE (program.waitForExit (15000)) << program.errors();

        EXPECT_LT (took, (juce::int64) quitWithinMs) << (byCloseButton ? "close button" : "Ctrl-C");
        EXPECT_EQ (program.exitCode(), 0) << program.errors();

        const auto errors = program.errors();
        EXPECT_FALSE (errors.contains ("killing thread by force")) << errors;
        EXPECT_FALSE (errors.contains ("Sanitizer")) << errors;
        EXPECT_FALSE (errors.contains ("runtime error")) << errors;
        EXPECT_TRUE (program.output().isEmpty()) << program.output();
    }
}

#endif
