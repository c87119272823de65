#include "firmware/FirmwareImageCheck.h"
#include "firmware/PedalSysexFormat.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS // see support/ProgramRun.h

    #include <cerrno>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <unistd.h>

// `firmflow upload` as the real program, off the happy path of its streams and signals: an
// output that goes away or blocks, and signals its starter told it to ignore. In each the
// update runs to its end and its outcome is told where it can still be read.

namespace
{
using Format = PedalSysexFormat;

class UploadCommandProcess : public testing::Test
{
protected:
    /** An image of the given number of data blocks in a file that every account can read. */
    juce::File imageFile (int blocks)
    {
        const auto image = Format::buildImage (Format::makeStandInPayload (blocks), Format::placeholderManufacturerId);
        const auto file = folder.getFolder().getChildFile (juce::String (blocks) + "-blocks.syx");
        file.replaceWithData (image.data(), image.size());
        return file;
    }

    /** The pacing of the image's messages, in ms: what the stream takes, at the least. */
    static juce::int64 pacingMsOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        const FirmwareImageCheck check (static_cast<const juce::uint8*> (bytes.getData()), bytes.getSize());
        juce::int64 total = 0;

        for (const auto& message : check.getMessages())
            total += BasicSysexProtocolClass::pacingMs ((juce::uint32) message.length);

        return total;
    }

    /** The seconds the simulated pedal's verdict line gives, or -1. */
    static double verdictSeconds (const juce::String& text)
    {
        const auto line = text.fromFirstOccurrenceOf ("Simulated pedal: accepted:", false, false).upToFirstOccurrenceOf ("\n", false, false);
        return line.contains (" in ") ? line.fromLastOccurrenceOf (" in ", false, false).getDoubleValue() : -1.0;
    }

    juce::StringArray uploadArguments (const juce::File& image) const
    {
        return { FIRMFLOW_BINARY, "upload", "--simulate", "--port", "Simulated pedal", "--firmware", image.getFullPathName() };
    }

    TemporaryFolder folder;
};
} // namespace

TEST_F (UploadCommandProcess, AnOutputThatGoesAwayEndsOnlyTheProgressAndTheOutcomeGoesToTheErrorOutput)
{
    // head takes the first three lines and ends; the next line meets a pipe without a reader.
    auto arguments = juce::StringArray { "-c", "set -o pipefail; \"$@\" | head -n 3", "upload-head" };
    arguments.addArray (uploadArguments (imageFile (5)));
    RunningProgram program ("/bin/bash", arguments, {});

    ASSERT_TRUE (program.waitForExit (30000)) << program.errors();
    EXPECT_EQ (program.exitCode(), 0) << "the update ran to its end: " << program.errors();
    EXPECT_EQ (juce::StringArray::fromLines (program.output().trim()).size(), 3) << program.output();
    EXPECT_TRUE (program.errors().contains ("Update completed")) << program.errors();
    EXPECT_TRUE (program.errors().contains ("Simulated pedal: accepted: 5 blocks")) << program.errors();
}

TEST_F (UploadCommandProcess, StopSignalsIgnoredAtTheStartStayIgnored)
{
    // nohup ignores SIGHUP; a shell ignores SIGINT in a script's background job. An ignored
    // disposition outlives exec, as it does for the program started that way.
    for (const auto* signalName : { "HUP", "INT" })
    {
        SCOPED_TRACE (signalName);
        auto arguments = juce::StringArray { "-c", juce::String ("trap '' ") + signalName + "; exec \"$@\"", "ignoring" };
        arguments.addArray (uploadArguments (imageFile (10)));
        RunningProgram program ("/bin/sh", arguments, {});

        ASSERT_TRUE (program.waitForOutput ("Uploading firmware", 15000)) << program.output() << program.errors();
        program.signal (juce::String (signalName) == "HUP" ? SIGHUP : SIGINT);

        ASSERT_TRUE (program.waitForExit (30000));
        EXPECT_EQ (program.exitCode(), 0) << program.output() << program.errors();
        EXPECT_TRUE (program.output().contains ("Simulated pedal: accepted: 10 blocks")) << program.output();
        EXPECT_EQ (program.errors(), juce::String()) << "nothing stopped";
    }
}

TEST_F (UploadCommandProcess, AFullPipeNobodyReadsNeverHoldsTheStream)
{
    // A pipe whose reader never reads, filled to the brim before the program starts: every
    // line the program writes there would wait for ever.
    const auto fifo = folder.getFolder().getChildFile ("output");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto reader = ::open (fifo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    const auto filler = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE (reader, 0);
    ASSERT_GE (filler, 0);

    const std::vector<char> block (4096, 'x');

    while (::write (filler, block.data(), block.size()) > 0)
    {
    }

    ASSERT_EQ (errno, EAGAIN);

    const auto image = imageFile (10);
    auto arguments = juce::StringArray { "-c", "exec \"$@\" > \"$OUTPUT_FIFO\"", "full-pipe" };
    arguments.addArray (uploadArguments (image));
    RunningProgram program ("/bin/sh", arguments, { false, {}, { "OUTPUT_FIFO=" + fifo.getFullPathName() } });

    const auto finished = program.waitForExit (30000);
    ::close (filler);
    ::close (reader);
    ASSERT_TRUE (finished) << "held by the full pipe: " << program.errors();

    EXPECT_EQ (program.exitCode(), 0) << program.errors();
    const auto errors = program.errors();
    EXPECT_TRUE (errors.contains ("Update completed")) << errors;
    ASSERT_TRUE (errors.contains ("Simulated pedal: accepted: 10 blocks")) << errors;

    // The stream took its pacing and not much more: the pedal times it from the opening
    // message, so a stream held between messages shows here. The margin is far above what a
    // loaded machine adds; a stream held by the pipe would not have ended at all.
    const auto seconds = verdictSeconds (errors);
    const auto pacingSeconds = (double) pacingMsOf (image) / 1000.0;
    EXPECT_GE (seconds, pacingSeconds - 0.1);
    EXPECT_LT (seconds, pacingSeconds * 2.0 + 5.0) << "the stream waited for the output";
}

TEST_F (UploadCommandProcess, ASignalStopsEveryPedalOfABenchAfterItsMessageAndEachIsRecorded)
{
    const struct Case
    {
        int signal;
        int exitCode;
    } cases[] = { { SIGINT, 130 }, { SIGTERM, 143 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.signal);
        const auto record = folder.getFolder().getChildFile ("record-" + juce::String (c.signal) + ".csv");
        RunningProgram program ({ "upload", "--simulate", "--all", "--firmware", imageFile (20).getFullPathName(), "--log", record.getFullPathName() },
                                { false, {}, { "FIRMFLOW_SIMULATED_PEDALS=3" } });

        ASSERT_TRUE (program.waitForOutput ("Simulated pedal (3): 10%", 15000)) << program.output() << program.errors();
        program.signal (c.signal);
        ASSERT_TRUE (program.waitForExit (15000)) << program.output() << program.errors();

        EXPECT_EQ (program.exitCode(), c.exitCode) << program.output() << program.errors();
        EXPECT_TRUE (program.output().contains ("3 pedals: 0 completed, 3 not; ")) << program.output();
        EXPECT_TRUE (program.errors().contains ("firmflow upload: 3 of 3 pedals not updated: Simulated pedal (stopped after message ")) << program.errors();

        // Each pedal's row, whole, as it stopped.
        auto lines = juce::StringArray::fromLines (record.loadFileAsString());
        lines.removeEmptyStrings();
        ASSERT_EQ (lines.size(), 4) << record.loadFileAsString();

        for (int i = 1; i < lines.size(); ++i)
            EXPECT_TRUE (lines[i].contains (",stopped,")) << lines[i];
    }
}


TEST_F (UploadCommandProcess, PortTakesTheSocketThatPortsPrintsInBothForms)
{
    const auto socketsAre = juce::String (SimulatedPedalDeviceLayer::socketsVariable) + "=";
    const ProgramOptions onePedal { false, {}, { socketsAre + "1-1.3" } };
    const auto image = imageFile (1);

    const auto ports = runProgram ({ "ports", "--simulate" }, onePedal);
    ASSERT_EQ (ports.exitCode, 0) << ports.errors;
    EXPECT_TRUE (ports.output.endsWith ("\tSimulated pedal\tfirmflow-simulated-pedal\t1-1.3\n")) << ports.output;

    const auto single = runProgram ({ "upload", "--simulate", "--port", "1-1.3", "--firmware", image.getFullPathName() }, onePedal);
    EXPECT_EQ (single.exitCode, 0) << single.output << single.errors;
    EXPECT_TRUE (single.output.contains ("Simulated pedal: accepted: 1 blocks")) << single.output;

    // A socket with nothing in it: a usage error, and the list shows what is plugged in where.
    const auto empty = runProgram ({ "upload", "--simulate", "--port", "1-1.2", "--firmware", image.getFullPathName() }, onePedal);
    EXPECT_EQ (empty.exitCode, 2) << empty.output << empty.errors;
    EXPECT_TRUE (empty.errors.contains ("\tSimulated pedal\tfirmflow-simulated-pedal\t1-1.3\n")) << empty.errors;

    // Three pedals of one model: the one in the socket asked for, alone, recorded by its socket.
    const auto record = folder.getFolder().getChildFile ("socket.csv");
    const auto bench = runProgram ({ "upload", "--simulate", "--port", "1-1.3", "--firmware", image.getFullPathName(), "--log", record.getFullPathName() },
                                   { false, {}, { "FIRMFLOW_SIMULATED_PEDALS=3", socketsAre + "1-1.1,1-1.2,1-1.3" } });
    EXPECT_EQ (bench.exitCode, 0) << bench.output << bench.errors;
    EXPECT_TRUE (bench.output.contains ("Simulated pedal (3): completed in ")) << bench.output;
    EXPECT_FALSE (bench.output.contains ("Simulated pedal: ") || bench.output.contains ("Simulated pedal (2): ")) << bench.output;
    EXPECT_TRUE (record.loadFileAsString().contains (",1-1.3,Simulated pedal (3),")) << record.loadFileAsString();
}

TEST_F (UploadCommandProcess, ABenchOnATerminalRedrawsItsBlockInPlaceThenSumsUp)
{
    // util-linux's script gives the program a pseudo-terminal and copies what it draws there.
    const juce::File script ("/usr/bin/script");

    if (! script.existsAsFile())
        GTEST_SKIP() << "no " << script.getFullPathName();

    const auto command = juce::String (FIRMFLOW_BINARY).quoted ('\'') + " upload --simulate --all --firmware " + imageFile (20).getFullPathName().quoted ('\'');
    RunningProgram program (script.getFullPathName(), { "-qfec", command, "/dev/null" }, { false, {}, { "FIRMFLOW_SIMULATED_PEDALS=3" } });

    ASSERT_TRUE (program.waitForExit (30000)) << program.output() << program.errors();
    EXPECT_EQ (program.exitCode(), 0) << program.output() << program.errors();

    const auto output = program.output();
    EXPECT_TRUE (output.contains ("\x1b[3A\rSimulated pedal      [")) << output;
    EXPECT_TRUE (output.contains ("\rSimulated pedal (3)  [")) << output;
    EXPECT_FALSE (output.contains (": started, ")) << output;
    EXPECT_TRUE (output.fromLastOccurrenceOf ("\x1b[3A", false, false).contains ("3 pedals: 3 completed, 0 not; ")) << output;
}

#endif
