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

    /** Runs the station while hand() plugs and pulls pedals on a thread of its own. */
    CommandRun run (StationCommand::Options options, const std::function<void()>& hand)
    {
        std::ostringstream out, err;
        const auto shared = pedals;
        StationCommand command (
            std::move (options), [shared]
            { return std::make_unique<SimulatedPedalDeviceLayer> (std::make_unique<FakeMidiDeviceLayer> (juce::StringArray { "Midi Through Port-0" }, juce::StringArray()), shared); },
            pedals);
        std::thread beside (hand);
        const auto status = command.run ({ out, err, false });
        beside.join();
        return { status, juce::String (out.str()), juce::String (err.str()), out.str() };
    }

    /** Waits, on the hand's thread, until pedal k has taken a whole update. */
    bool waitForAccepted (size_t k, std::chrono::milliseconds timeout = 20s) const
    {
        const auto until = std::chrono::steady_clock::now() + timeout;

        while (! pedals[k]->getVerdict().isAccepted())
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
