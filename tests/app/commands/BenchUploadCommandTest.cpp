/*
 * Runs the bench command in this process against simulated pedals that the fixture holds, then
 * compares what it printed on its two streams, its exit status and the verdicts the pedals reached
 * on what they received. A test makes its pedals, may have one unplugged after a number of
 * messages or give them sockets, and then calls run, which hands those same pedals to the command.
 * Pedals and sockets must be set before run, since it copies both lists. One test goes through the
 * whole command line instead, to check how the options are parsed.
 */
#include "app/commands/BenchUploadCommand.h"
#include "firmware/PedalSysexFormat.h"
#include "support/CommandRun.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/FileSha256.h"
#include "transport/SimulatedPedal.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

// Several pedals updated by one command, on short images and simulated pedals of one model
// (each "Simulated pedal", numbered by the port list): each takes its own update, one that
// fails leaves the others whole, and the summary and exit status tell which.

namespace
{
using Format = PedalSysexFormat;

class BenchUpload : public testing::Test
{
protected:
    // The folder has its path before this body runs, since member initialisers come first. The
    // images and records made in it go with it in the destructor.
    BenchUpload() { folder.createDirectory(); }
    ~BenchUpload() override { folder.deleteRecursively(); }

    // The file is named after its block count, so a second call with the same count writes the
    // same path again. A test takes the hash to expect from such a second call, so the same count
    // must give the same bytes.
    juce::File imageFile (int blocks) const
    {
        // A payload of n blocks becomes n + 2 messages, with an opening and a closing one around
        // the data: 3 blocks give the 5 messages, 6 give the 8 and 8 give the 10 that the tests
        // expect.
        const auto image = Format::buildImage (Format::makeStandInPayload (blocks), Format::placeholderManufacturerId);
        const auto file = folder.getChildFile (juce::String (blocks) + " blocks.syx");
        file.replaceWithData (image.data(), image.size());
        return file;
    }

    /** n pedals of one model beside two ports of other devices. */
    void makePedals (int n)
    {
        // Adds to the pedals already there, so a test that loops over cases clears the list first.
        for (int k = 0; k < n; ++k)
            pedals.push_back (std::make_shared<SimulatedPedal>());
    }

    CommandRun run (BenchUploadCommand::Options options, bool onTerminal = false)
    {
        std::ostringstream out, err;
        // The lambda keeps its own copies and does not refer to the fixture. Copying the vector
        // copies shared pointers, so the device layer and the test still look at the same pedals,
        // and the verdicts can be read after the run.
        const auto shared = pedals;
        const auto pluggedInto = sockets;
        BenchUploadCommand command (
            std::move (options), [shared, pluggedInto]
            {
                auto layer = std::make_unique<SimulatedPedalDeviceLayer> (std::make_unique<FakeMidiDeviceLayer> (juce::StringArray { "Midi Through Port-0", "Synth, \"B\"" }, juce::StringArray()), shared);
                layer->setSockets (pluggedInto);
                return layer;
            },
            pedals);
        const auto status = command.run ({ out, err, onTerminal });
        return { status, juce::String (out.str()), juce::String (err.str()), out.str() };
    }

    // Blank lines are dropped, so the last element is the last line with text, whether or not the
    // output ends in a newline.
    static juce::StringArray linesOf (const juce::String& text)
    {
        auto lines = juce::StringArray::fromLines (text);
        lines.removeEmptyStrings();
        return lines;
    }

    /** The record's rows, each by its header's column names; its fields hold no commas here. */
    static std::vector<std::map<juce::String, juce::String>> rowsOf (const juce::File& record)
    {
        const auto lines = linesOf (record.loadFileAsString());
        std::vector<std::map<juce::String, juce::String>> rows;

        if (lines.isEmpty())
            return rows;

        const auto header = juce::StringArray::fromTokens (lines[0], ",", "");

        for (int i = 1; i < lines.size(); ++i)
        {
            // No quote characters are given, so a comma splits even inside quotes, and such a row
            // fails the count below. A row that is too short reads as empty strings, since
            // StringArray gives one for an index out of range.
            const auto fields = juce::StringArray::fromTokens (lines[i], ",", "");
            EXPECT_EQ (fields.size(), header.size()) << lines[i];
            auto& row = rows.emplace_back();

            // Keyed by name, so the order of the columns may change; a column that is gone makes
            // row.at throw, which fails the test.
            for (int c = 0; c < header.size(); ++c)
                row[header[c]] = fields[c];
        }

        return rows;
    }

    // The two spaces after the name mark a row of the table: "Simulated pedal" then matches
    // neither "Simulated pedal (2)", which goes on with one space, nor an event line, which goes
    // on with a colon. Without a match the result is empty, and the caller's search for a word in
    // it fails.
    static juce::String summaryRowOf (const juce::String& output, const juce::String& name)
    {
        for (const auto& line : linesOf (output))
            if (line.startsWith (name + "  "))
                return line;

        return {};
    }

    std::vector<std::shared_ptr<SimulatedPedal>> pedals;
    juce::StringArray sockets; // pedal k's is the k-th; none beyond the list
    // The random UUID keeps test processes that run at the same time out of each other's folder.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("firmflow-bench-" + juce::Uuid().toString());
};
} // namespace

TEST_F (BenchUpload, AllUpdatesEveryPedalAtOnceAndSumsUp)
{
    makePedals (3);
    // Options are given by position: the ports asked for, whether all are meant, the image's path,
    // a further flag, the record's path and, where it is given, json.
    const auto result = run ({ {}, true, imageFile (3).getFullPathName(), true, {} });
    ASSERT_EQ (result.exitCode, 0) << result.output << result.errors;
    EXPECT_EQ (result.errors, "");

    for (const auto& pedal : pedals)
        EXPECT_TRUE (pedal->getVerdict().isAccepted()) << pedal->getVerdict().describe();

    // Each pedal's own lines, prefixed with its port: started, the tenths on the way, the end.
    for (const auto* name : { "Simulated pedal", "Simulated pedal (2)", "Simulated pedal (3)" })
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (result.output.contains (juce::String (name) + ": started, 5 messages\n")) << result.output;
        EXPECT_TRUE (result.output.contains (juce::String (name) + ": completed in ")) << result.output;
        const auto row = summaryRowOf (result.output, name);
        EXPECT_TRUE (row.contains ("completed") && row.contains ("5 of 5")) << row;
    }

    // The other devices' ports are no pedals.
    EXPECT_FALSE (result.output.contains ("Midi Through"));
    EXPECT_TRUE (linesOf (result.output).strings.getLast().startsWith ("3 pedals: 3 completed, 0 not; ")) << result.output;
}

TEST_F (BenchUpload, OnATerminalABlockOfBarsTakesThePlaceOfTheEventLinesAndJsonKeepsItsLines)
{
#if JUCE_WINDOWS
    // Whether the cursor moves are taken is the console's answer, and a test's output is none.
    GTEST_SKIP() << "the block needs a console that takes cursor moves";
#endif

    const struct Case
    {
        bool json;
        bool block;
    } cases[] = { { false, true }, { true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        // New pedals for each case, as the unplug count and the verdicts of the last one must not
        // carry over.
        pedals.clear();
        makePedals (3);
        // The 6 blocks make 8 messages, so the middle pedal stops at 3 of 8 while the others reach
        // 8. This one failure is enough to make the exit status 1.
        pedals[1]->unplugAfter (3);
        BenchUploadCommand::Options options { {}, true, imageFile (6).getFullPathName(), true, {} };
        options.json = c.json;
        const auto result = run (options, true);

        EXPECT_EQ (result.exitCode, 1) << result.output << result.errors;
        EXPECT_EQ (result.output.contains ("\x1b["), c.block) << result.output;
        // The event lines in words may be on either stream, as json moves them to the error
        // output; with the block they must be on neither.
        EXPECT_EQ (result.output.contains (": started, ") || result.errors.contains (": started, "), ! c.block) << result.output;

        if (! c.block)
            continue;

        // The last frame shows how each ended; the summary follows below it.
        const auto last = result.output.fromLastOccurrenceOf ("\x1b[3A", false, false);
        const auto lines = juce::StringArray::fromTokens (last.upToFirstOccurrenceOf ("\npedal  ", false, false), "\n", {});
        EXPECT_TRUE (lines[0].contains ("message 8 of 8  completed")) << last;
        EXPECT_TRUE (lines[1].contains ("message 3 of 8  disconnect")) << last;
        EXPECT_TRUE (lines[2].contains ("message 8 of 8  completed")) << last;
        EXPECT_TRUE (last.contains ("\npedal  ") && last.contains ("3 pedals: 2 completed, 1 not; ")) << last;
    }
}

TEST_F (BenchUpload, APedalPulledMidUpdateFailsAloneAndTheOthersComeThroughWhole)
{
    makePedals (3);
    pedals[1]->unplugAfter (3);
    const auto record = folder.getChildFile ("bench record.csv");
    // The first pedal is asked for by its identifier, since its name is also part of the other two
    // and would be refused as matching more than one port. Those two are told apart by their shown
    // names.
    const auto result = run ({ { "firmflow-simulated-pedal", "Simulated pedal (2)", "Simulated pedal (3)" }, false, imageFile (6).getFullPathName(), true, record.getFullPathName() });

    EXPECT_EQ (result.exitCode, 1) << result.output << result.errors;
    EXPECT_TRUE (pedals[0]->getVerdict().isAccepted()) << pedals[0]->getVerdict().describe();
    EXPECT_FALSE (pedals[1]->getVerdict().isAccepted());
    EXPECT_TRUE (pedals[2]->getVerdict().isAccepted()) << pedals[2]->getVerdict().describe();

    EXPECT_TRUE (result.output.contains ("Simulated pedal (2): failed: the pedal was disconnected after message 3 of 8\n")) << result.output;
    EXPECT_TRUE (summaryRowOf (result.output, "Simulated pedal (2)").contains ("disconnected")) << result.output;
    EXPECT_TRUE (summaryRowOf (result.output, "Simulated pedal (3)").contains ("completed")) << result.output;
    EXPECT_TRUE (result.output.contains ("3 pedals: 2 completed, 1 not; ")) << result.output;
    EXPECT_TRUE (result.errors.contains ("firmflow upload: 1 of 3 pedals not updated: Simulated pedal (2) (failed: the pedal was disconnected after message 3 of 8). "
                                         "Update each of them again before it is used."))
        << result.errors;

    // The record: a row a pedal as it ended, read by its header's names.
    const auto rows = rowsOf (record);
    ASSERT_EQ (rows.size(), 3u) << record.loadFileAsString();
    const auto sha256 = sha256sumOf (imageFile (6));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.at ("port"));
        const auto lost = row.at ("port") == "Simulated pedal (2)";
        EXPECT_EQ (row.at ("result"), lost ? "disconnected" : "completed");
        EXPECT_EQ (row.at ("messages_sent"), lost ? "3" : "8");
        EXPECT_EQ (row.at ("messages_total"), "8");
        EXPECT_EQ (row.at ("sha256"), sha256);
        EXPECT_EQ (row.at ("computer"), juce::SystemStats::getComputerName());
        // The times are compared as text, which follows their order in time as long as both have
        // the same layout with the largest unit first.
        EXPECT_TRUE (row.at ("started_utc").endsWith ("Z") && row.at ("started_utc") <= row.at ("ended_utc")) << row.at ("started_utc");
        EXPECT_GT (row.at ("seconds").getDoubleValue(), 0.0);
    }
}

TEST_F (BenchUpload, WithJsonEachLineOfTheOutputIsAnEventAndTheWordsGoToTheErrorOutput)
{
    makePedals (2);
    pedals[0]->unplugAfter (4);
    const auto image = imageFile (8);
    const auto result = run ({ {}, true, image.getFullPathName(), true, {}, true });
    EXPECT_EQ (result.exitCode, 1) << result.errors;

    // Every line parses as an object; per pedal one start, progress rising, one end.
    std::map<juce::String, juce::StringArray> eventsOf;
    std::map<juce::String, juce::var> endOf;
    std::map<juce::String, int> lastPercent;

    for (const auto& line : linesOf (result.output))
    {
        juce::var event;
        ASSERT_TRUE (juce::JSON::parse (line, event).wasOk()) << line;
        ASSERT_TRUE (event.isObject()) << line;
        const auto port = event["port"].toString();
        eventsOf[port].add (event["event"].toString());
        EXPECT_EQ (event["sha256"].toString(), sha256sumOf (image)) << line;
        EXPECT_EQ (event["messages_total"], juce::var (10)) << line;
        EXPECT_TRUE (event.hasProperty ("product") && event.hasProperty ("version") && event.hasProperty ("firmflow_version") && event.hasProperty ("socket")) << line;

        if (event["event"] == juce::var ("progress"))
        {
            // A port that is new to the map starts at 0, so its first progress must be above 0 and
            // each later one above the one before; a repeated percentage fails.
            EXPECT_GT ((int) event["percent"], lastPercent[port]) << line;
            lastPercent[port] = event["percent"];
        }

        if (event["event"] == juce::var ("end"))
            endOf[port] = event;
    }

    ASSERT_EQ (eventsOf.size(), 2u) << result.output;

    for (auto& [port, events] : eventsOf)
    {
        SCOPED_TRACE (port);
        EXPECT_EQ (events[0], "start");
        EXPECT_EQ (events.strings.getLast(), "end");
        // Holds where the first "end" is also the last event: start, progress, progress, end has
        // size 4 and its end at index 3, so both sides are 2. A second end would leave the right
        // side smaller.
        EXPECT_EQ (events.size() - 2, events.indexOf ("end") - 1) << events.joinIntoString (" ");
    }

    EXPECT_EQ (endOf["Simulated pedal"]["result"], juce::var ("disconnected"));
    EXPECT_EQ (endOf["Simulated pedal"]["messages_sent"], juce::var (4));
    EXPECT_EQ (endOf["Simulated pedal (2)"]["result"], juce::var ("completed"));
    EXPECT_EQ (endOf["Simulated pedal (2)"]["messages_sent"], juce::var (10));
    EXPECT_GT ((double) endOf["Simulated pedal (2)"]["seconds"], 0.0);

    // The words a person reads, the summary among them, are on the error output.
    EXPECT_TRUE (result.errors.contains ("Simulated pedal (2): completed in ")) << result.errors;
    EXPECT_TRUE (result.errors.contains ("2 pedals: 1 completed, 1 not; ")) << result.errors;
}

TEST_F (BenchUpload, ARecordThatCannotBeWrittenStopsTheBenchBeforeAnyPedalIsTouched)
{
    makePedals (2);
    // The record's path is that of a directory, so no file can be opened for writing there.
    const auto result = run ({ {}, true, imageFile (1).getFullPathName(), true, folder.getFullPathName() });

    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.errors.startsWith ("firmflow upload: cannot write the record file \"" + folder.getFullPathName() + "\"")) << result.errors;
    EXPECT_TRUE (result.errors.contains ("; nothing was sent")) << result.errors;
    EXPECT_EQ (result.output, "");

    for (const auto& pedal : pedals)
        EXPECT_EQ (pedal->getVerdict().messages, 0);
}

TEST_F (BenchUpload, PortsThatCannotBeUsedAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char* what;
        BenchUploadCommand::Options options;
        int pedals;
        int exitCode;
        const char* error;
    };

    // The exit status separates two kinds of refusal: 1 where --all finds nothing to update, 2
    // where a port is named that cannot be used. The first case finds no pedal although two are
    // made, as its fourth option is false where the others set it. In the last case a shown name
    // and an identifier lead to the same pedal, and the error quotes the second of them as the
    // repeat.
    const Case cases[] = {
        { "no pedal for --all", { {}, true, {}, false, {} }, 2, 1, "firmflow upload: no pedal is connected: no output port's name holds \"Sofrex Vibrato\"; the output ports are" },
        { "a port not listed", { { "Simulated pedal (2)", "Nothing" }, false, {}, true, {} }, 2, 2, "firmflow upload: there is no output port \"Nothing\"" },
        // Pedals of one model share a name: only their ids, shown names or identifiers tell them apart.
        { "a name that matches several", { { "Simulated pedal" }, false, {}, true, {} }, 2, 2, "firmflow upload: --port \"Simulated pedal\" matches more than one port" },
        { "one pedal twice", { { "Simulated pedal (2)", "firmflow-simulated-pedal-2" }, false, {}, true, {} }, 2, 2, "firmflow upload: --port \"firmflow-simulated-pedal-2\" names \"Simulated pedal (2)\" again; give each pedal once" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        pedals.clear();
        makePedals (c.pedals);
        const auto result = run (c.options);

        EXPECT_EQ (result.exitCode, c.exitCode) << result.errors;
        EXPECT_TRUE (result.errors.contains (c.error)) << result.errors;
        EXPECT_EQ (result.output, "");

        for (const auto& pedal : pedals)
            EXPECT_EQ (pedal->getVerdict().messages, 0);
    }
}

TEST_F (BenchUpload, SeveralPortsAndAllAreTheUploadCommandsOwnOptions)
{
    // Through the command line: --port repeated, and --all; not both.
    const auto both = runCommand ({ "upload", "--all", "--port", "1" });
    EXPECT_EQ (both.exitCode, 2);
    EXPECT_TRUE (both.errors.contains ("--port and --all do not go together")) << both.errors;

    const auto neither = runCommand ({ "upload", "--simulate" });
    EXPECT_EQ (neither.exitCode, 2);
    EXPECT_TRUE (neither.errors.contains ("firmflow upload needs --port ID|NAME, one of those firmflow ports lists, or --all")) << neither.errors;

    // Here --simulate provides one pedal, so --all updates just that one and the summary uses the
    // singular.
    const auto one = runCommand ({ "upload", "--simulate", "--all", "--firmware", imageFile (1).getFullPathName() });
    EXPECT_EQ (one.exitCode, 0) << one.output << one.errors;
    EXPECT_TRUE (one.output.contains ("1 pedal: 1 completed, 0 not; ")) << one.output;
}

TEST_F (BenchUpload, APedalIsTakenByItsSocketAndNamedByItWhereItHasOne)
{
    // Pedal 1 on a port that gives no socket, pedals 2 and 3 on a hub.
    makePedals (3);
    sockets = { "", "1-1.2", "1-1.3" };
    const auto record = folder.getChildFile ("record.csv");
    const auto result = run ({ { "1-1.3", "firmflow-simulated-pedal" }, false, imageFile (2).getFullPathName(), true, record.getFullPathName(), true });
    ASSERT_EQ (result.exitCode, 0) << result.output << result.errors;

    EXPECT_TRUE (pedals[0]->getVerdict().isAccepted()) << pedals[0]->getVerdict().describe();
    EXPECT_EQ (pedals[1]->getVerdict().messages, 0) << "pedal 2 was not asked for";
    EXPECT_TRUE (pedals[2]->getVerdict().isAccepted()) << pedals[2]->getVerdict().describe();

    // Without a socket the summary shows a dash, while the record and the events fall back to the
    // port's name, so their field is not empty.
    const struct Expected
    {
        const char* port;
        const char* shown; // in the summary
        const char* socket; // in the record and the JSON
    } expected[] = {
        { "Simulated pedal", "-", "Simulated pedal" },
        { "Simulated pedal (3)", "1-1.3", "1-1.3" },
    };

    std::map<juce::String, juce::String> socketOfRow, socketOfEvents;

    for (const auto& row : rowsOf (record))
        socketOfRow[row.at ("port")] = row.at ("socket");

    for (const auto& line : linesOf (result.output))
    {
        juce::var event;
        ASSERT_TRUE (juce::JSON::parse (line, event).wasOk()) << line;
        const auto port = event["port"].toString();
        const auto socket = event["socket"].toString();
        // The count is tested first, so a port's first event is taken as it is; each later event
        // of that port must give the same socket.
        EXPECT_TRUE (socketOfEvents.count (port) == 0 || socketOfEvents[port] == socket) << line;
        socketOfEvents[port] = socket;
    }

    EXPECT_EQ (socketOfRow.size(), 2u) << record.loadFileAsString();
    EXPECT_EQ (socketOfEvents.size(), 2u) << result.output;

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.port);
        const auto row = summaryRowOf (result.errors, e.port);
        // Past the name and its padding comes the socket's column. The space after the expected
        // text makes the whole entry match, not just its start.
        EXPECT_TRUE (row.substring (juce::String (e.port).length()).trimStart().startsWith (juce::String (e.shown) + " ")) << result.errors;
        EXPECT_EQ (socketOfRow[e.port], e.socket) << record.loadFileAsString();
        EXPECT_EQ (socketOfEvents[e.port], e.socket) << result.output;
    }
}
