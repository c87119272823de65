#include "app/commands/StationCommand.h"
#include "firmware/PedalSysexFormat.h"
#include "support/CommandRun.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/MessageLoop.h"
#include "transport/SimulatedPedal.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

// The station, with simulated pedals plugged in and out by a hand beside it while it runs:
// each pedal that appears is updated at once, one plugged in again is updated again, and
// Ctrl-C ends it as a technician expects.

namespace
{
using Format = PedalSysexFormat;
using namespace std::chrono_literals;

class Station : public testing::Test
{
protected:
    Station() { folder.createDirectory(); }
    ~Station() override { folder.deleteRecursively(); }

    juce::File imageFile (int blocks) const
    {
        const auto image = Format::buildImage (Format::makeStandInPayload (blocks), Format::placeholderManufacturerId);
        const auto file = folder.getChildFile (juce::String (blocks) + " blocks.syx");
        file.replaceWithData (image.data(), image.size());
        return file;
    }

    /** n pedals of one model, unplugged until the test plugs them in. */
    void makePedals (int n)
    {
        for (int k = 0; k < n; ++k)
        {
            pedals.push_back (std::make_shared<SimulatedPedal>());
            pedals.back()->unplug();
        }
    }

    /**
        Runs the station while hand() plugs and pulls pedals on a thread of its own. On a
        terminal both outputs reach one screen: one stream keeps what each wrote in its order.
    */
    CommandRun run (StationCommand::Options options, const std::function<void()>& hand, bool onTerminal = false)
    {
        std::ostringstream out, err;
        const auto shared = pedals;
        StationCommand command (
            std::move (options), [shared]
            { return std::make_unique<SimulatedPedalDeviceLayer> (std::make_unique<FakeMidiDeviceLayer> (juce::StringArray { "Midi Through Port-0" }, juce::StringArray()), shared); },
            pedals);
        std::thread beside (hand);
        const auto status = command.run (onTerminal ? ConsoleStreams { out, out, true } : ConsoleStreams { out, err, false });
        beside.join();
        return { status, juce::String (out.str()), juce::String (err.str()), out.str() };
    }

    /** Waits, on the hand's thread, until pedal k has taken a whole update. */
    bool waitForAccepted (size_t k, std::chrono::milliseconds timeout = 20s) const
    {
        return waitFor ([this, k]
                        { return pedals[k]->getVerdict().isAccepted(); },
                        timeout);
    }

    /** Waits, on the hand's thread, until pedal k has taken a message: its update runs. */
    bool waitForStreaming (size_t k) const
    {
        return waitFor ([this, k]
                        { return pedals[k]->getVerdict().messages > 0; },
                        20s);
    }

    static bool waitFor (const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        const auto until = std::chrono::steady_clock::now() + timeout;

        while (! done())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;

            std::this_thread::sleep_for (20ms);
        }

        return true;
    }

    static juce::StringArray recordRows (const juce::File& record)
    {
        auto lines = juce::StringArray::fromLines (record.loadFileAsString());
        lines.removeEmptyStrings();
        lines.remove (0); // the header
        return lines;
    }

    // Two listings apart: the station sees a pedal go and come.
    static constexpr auto seen = std::chrono::milliseconds (3 * StationCommand::listEveryMs);

    std::vector<std::shared_ptr<SimulatedPedal>> pedals;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("firmflow-station-" + juce::Uuid().toString());
};
} // namespace

TEST_F (Station, UpdatesEachPedalAsItIsPluggedInAndOnePluggedInAgainOnceMore)
{
    makePedals (3);
    pedals[0]->plugIn();
    const auto record = folder.getChildFile ("station.csv");

    // Pedal 1 first; 2 and 3 while it runs; 1 pulled after its end and plugged in again.
    const auto result = run ({ {}, imageFile (10).getFullPathName(), true, record.getFullPathName(), false, 4 }, [this]
                             {
                                 std::this_thread::sleep_for (seen);
                                 pedals[1]->plugIn();
                                 pedals[2]->plugIn();

                                 if (! waitForAccepted (0))
                                     return;

                                 pedals[0]->unplug();
                                 std::this_thread::sleep_for (seen);
                                 pedals[0]->reset();
                                 pedals[0]->plugIn();
                             });

    EXPECT_EQ (result.exitCode, 0) << result.output << result.errors;

    for (size_t k = 0; k < pedals.size(); ++k)
        EXPECT_TRUE (pedals[k]->getVerdict().isAccepted()) << "pedal " << k + 1 << ": " << pedals[k]->getVerdict().describe();

    const auto rows = recordRows (record);
    ASSERT_EQ (rows.size(), 4) << record.loadFileAsString();

    for (const auto& row : rows)
        EXPECT_TRUE (row.contains (",completed,12,12,")) << row;

    EXPECT_TRUE (result.output.contains ("4 pedals: 4 completed, 0 not; ")) << result.output;
    EXPECT_TRUE (result.errors.contains ("firmflow station: waiting for pedals")) << result.errors;
}

TEST_F (Station, CtrlCTakesNoNewPedalAndLetsTheRunningUpdateEndASecondStopsIt)
{
    struct Case
    {
        int signals;
        int exitStatus;
        const char* result; // the running pedal's, in the summary
    };

    for (const auto& c : { Case { 1, 0, "completed" }, Case { 2, 130, "stopped" } })
    {
        SCOPED_TRACE (c.signals);
        pedals.clear();
        makePedals (2);
        pedals[0]->plugIn();

        const auto result = run ({ {}, imageFile (10).getFullPathName(), true, {}, false, 0 }, [this, &c]
                                 {
                                     // Only once the station streams: before, its handler is not in place.
                                     const auto until = std::chrono::steady_clock::now() + 20s;

                                     while (pedals[0]->getVerdict().messages == 0 && std::chrono::steady_clock::now() < until)
                                         std::this_thread::sleep_for (10ms);

                                     for (int i = 0; i < c.signals; ++i)
                                     {
                                         std::raise (SIGINT);
                                         std::this_thread::sleep_for (300ms);
                                     }

                                     pedals[1]->plugIn(); // after the first Ctrl-C: not taken
                                 });

        EXPECT_EQ (result.exitCode, c.exitStatus) << result.output << result.errors;
        EXPECT_EQ (pedals[1]->getVerdict().messages, 0) << "a pedal plugged in after Ctrl-C was updated";
        EXPECT_TRUE (result.errors.contains ("interrupted: no new pedals are taken; 1 update running is let finish")) << result.errors;
        EXPECT_TRUE (result.output.contains (juce::String ("\nSimulated pedal  -       ") + c.result)) << result.output;
        EXPECT_TRUE (result.output.contains ("1 pedal: ")) << result.output;
    }
}

TEST_F (Station, OnATerminalTheRunningPedalsStandInABlockAndEachEndIsWrittenOnceAboveIt)
{
#if JUCE_WINDOWS
    // Whether the cursor moves are taken is the console's answer, and a test's output is none.
    GTEST_SKIP() << "the block needs a console that takes cursor moves";
#endif

    makePedals (3);
    pedals[0]->plugIn();

    // Pedal 2 joins pedal 1 mid-update, pedal 3 comes once pedal 1 has ended; Ctrl-C once pedal 3 streams.
    const auto hand = [this]
    {
        if (! waitForStreaming (0))
            return;

        pedals[1]->plugIn();

        if (! waitForAccepted (0))
            return;

        pedals[2]->plugIn();

        if (waitForStreaming (2))
            std::raise (SIGINT);
    };
    const auto result = run ({ {}, imageFile (10).getFullPathName(), true, {}, false, 0 }, hand, true);

    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto screen = result.output.toStdString();
    const auto clearedBlock = juce::String ("\r\x1b[J");

    // The station's words come first, before any block; no line of a start or a tenth.
    EXPECT_TRUE (result.output.startsWith ("firmflow station: waiting for pedals (every port whose name holds \"Sofrex Vibrato\" or is a simulated pedal's); Ctrl-C ends\n")) << result.output;
    EXPECT_FALSE (result.output.contains (": started, ") || result.output.contains ("% (message")) << result.output;

    for (const juce::String name : { "Simulated pedal", "Simulated pedal (2)", "Simulated pedal (3)" })
    {
        SCOPED_TRACE (name);
        const auto endLine = name + ": completed in ";

        // Its end, once, where the block was cleared (other lines may stand there before it, no frame); after it the block holds no line of it.
        ASSERT_EQ (result.output.length() - result.output.replace (endLine, "").length(), endLine.length()) << result.output;
        const auto end = (size_t) result.output.indexOf (endLine);
        const auto upToEnd = result.output.substring (0, (int) end);
        EXPECT_TRUE (upToEnd.contains (clearedBlock) && ! upToEnd.fromLastOccurrenceOf (clearedBlock, false, false).contains ("\x1b[")) << result.output;

        // A line of the block while it ran: the name, its bar, its count and the time left.
        const std::regex line ("\r" + std::regex_replace (name.toStdString(), std::regex (R"([()])"), R"(\$&)")
                               + R"( +\[[#-]+\]  message [0-9]+ of 12 +[0-9]+:[0-9]{2} left\x1b\[K\n)");
        const auto before = screen.substr (0, end), after = screen.substr (end);
        EXPECT_TRUE (std::regex_search (before, line)) << result.output;
        EXPECT_FALSE (std::regex_search (after, line)) << result.output;
    }

    // An ended pedal's bar is never left in the block.
    EXPECT_FALSE (result.output.contains ("of 12  completed")) << result.output;

    // Below the pedals, what the station waits for and how many updates ended.
    EXPECT_TRUE (result.output.contains ("\rwaiting for pedals; none done yet; Ctrl-C ends\x1b[K\n")) << result.output;
    EXPECT_TRUE (std::regex_search (screen, std::regex (R"(\rwaiting for pedals; ([12]) done: \1 completed, 0 not; Ctrl-C ends\x1b\[K\n)"))) << result.output;

    // Ctrl-C's words take the block's place; the block then says no new pedals are taken.
    const auto ctrlC = result.output.indexOf (clearedBlock + "firmflow station: interrupted: no new pedals are taken; ");
    ASSERT_GE (ctrlC, 0) << result.output;
    EXPECT_TRUE (std::regex_search (screen.substr ((size_t) ctrlC), std::regex (R"(\rno new pedals are taken; ([0-9]|none) done.*; Ctrl-C again stops them\x1b\[K\n)"))) << result.output;

    // The summary comes last, below the last frame.
    const auto last = result.output.fromLastOccurrenceOf ("\x1b[", false, false);
    EXPECT_TRUE (last.contains ("pedal  ") && last.contains ("\nSimulated pedal (3)  -  ")) << result.output;
    EXPECT_TRUE (juce::StringArray::fromLines (last.trimEnd()).strings.getLast().startsWith ("3 pedals: 3 completed, 0 not; ")) << result.output;
}
