/*
 * Builds small firmware images in a temporary folder, runs whole uploads against a simulated pedal
 * and compares the exit status, the printed text and the pedal's own tally. The fixture supplies
 * the folder and the image files, and an image of n blocks goes out as n + 2 messages, the opening
 * and closing ones included. Most checks run the command in this process. Two of them pass in a
 * stream buffer that raises SIGINT at a chosen progress line. The later ones start the program as
 * a separate process and steer it through signals or environment variables for the simulated
 * pedal.
 */
#include "firmware/PedalSysexFormat.h"
#include "support/CommandRun.h"
#include "support/FileSha256.h"
#include "support/ProgramRun.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

// Whole updates from the command line to the simulated pedal, on short images: the parser,
// the command, the transport and the upload engine, with no display. They run in this
// process with string streams; what needs the real program (a terminal, a signal from
// outside, its environment) is tested on it.

namespace
{
using Format = PedalSysexFormat;

// GoogleTest makes a new fixture object for each test, so each one starts with an empty folder of
// its own and removes it at the end, even when an assertion has ended the test early.
class UploadCommand : public testing::Test
{
protected:
    UploadCommand() { folder.createDirectory(); }
    ~UploadCommand() override { folder.deleteRecursively(); }

    /** An image of the given number of data blocks in a file. */
    juce::File imageFile (int blocks) const
    {
        const auto image = Format::buildImage (Format::makeStandInPayload (blocks), Format::placeholderManufacturerId);
        // The name depends on the block count alone: a second call with the same count rewrites
        // the same file. Tests that call this twice, once to upload and once to hash or copy, rely
        // on both calls giving the same bytes.
        const auto file = folder.getChildFile (juce::String (blocks) + " blocks.syx");
        file.replaceWithData (image.data(), image.size());
        return file;
    }

    // Blank lines are dropped, so indexes into the result count only lines with text. The lines
    // that stay are not trimmed: the leading space of " 33 %" survives and can be compared.
    static juce::StringArray nonEmptyLines (const juce::String& text)
    {
        auto lines = juce::StringArray::fromLines (text);
        lines.removeEmptyStrings();
        return lines;
    }

    // The Uuid keeps test processes running at the same time out of each other's folders. As a
    // member initialiser this is set before the constructor's body creates the directory.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("firmflow-upload-" + juce::Uuid().toString());
};
} // namespace

TEST_F (UploadCommand, SendsAShortImageToTheSimulatedPedalWithALinePerTenPercent)
{
    const auto run = runCommand ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile (3).getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output << run.errors;

    // 9 + 3 x 599 + 9 bytes: after each message 0, 33, 66, 99 and 100 % of them have gone.
    const auto lines = nonEmptyLines (run.output);
    // Four lines before the upload, its title, four progress lines, the completion and the pedal's
    // verdict make 11. The opening message is 9 of 1815 bytes, still 0 %, and gets no progress
    // line.
    ASSERT_EQ (lines.size(), 11) << run.output;
    EXPECT_TRUE (lines[0].startsWith ("Sending the image in ")) << lines[0];
    EXPECT_EQ (lines[1], "Image SHA-256 " + sha256sumOf (imageFile (3)));
    EXPECT_EQ (lines[2], "5 messages, 1815 bytes, about 0:01 (Ctrl-C stops after the current message)");
    // What the system granted differs between machines and accounts: one of the two, once.
    EXPECT_TRUE (lines[3] == "pacing thread: real-time priority" || lines[3] == "pacing thread: normal priority") << lines[3];
    EXPECT_EQ (lines[4], "Uploading firmware");
    // The opening message and one block are 9 + 599 = 608 of 1815 bytes, 33.5 %, shown rounded
    // down. The count is of messages, so it already reads 2/5.
    EXPECT_EQ (lines[5], " 33 %  2/5 messages  0:01 left");
    EXPECT_EQ (lines[6], " 66 %  3/5 messages  0:01 left");
    EXPECT_EQ (lines[7], " 99 %  4/5 messages  0:01 left");
    EXPECT_EQ (lines[8], "100 %  5/5 messages  0:00 left");
    EXPECT_EQ (lines[9], "Update completed");
    // The time taken differs from run to run, so the expected text borrows it from the line
    // itself; everything before it must match exactly. Three blocks of 512 payload bytes make the
    // 1536.
    EXPECT_EQ (lines[10], "Simulated pedal: accepted: 3 blocks, 1536 payload bytes in " + lines[10].fromLastOccurrenceOf ("in ", false, false));
}

TEST_F (UploadCommand, TakesThePortByTheIdThatPortsPrints)
{
    const auto ports = runCommand ({ "ports", "--simulate" });
    // The pedal is expected on the last line, with its fields separated by tabs. The first field
    // is the id that is handed to --port below.
    const auto pedalLine = nonEmptyLines (ports.output).strings.getLast();
    ASSERT_TRUE (pedalLine.endsWith ("\tSimulated pedal\tfirmflow-simulated-pedal\t-")) << ports.output;

    const auto image = imageFile (1);
    // The image is given by its bare file name, so this also checks that a relative path is
    // resolved against the folder the command is run in.
    const auto run = runCommandIn (folder, { "upload", "--port", pedalLine.upToFirstOccurrenceOf ("\t", false, false), "--simulate",
                                             "--firmware", image.getFileName() });
    EXPECT_EQ (run.exitCode, 0) << run.output << run.errors;
    EXPECT_TRUE (run.output.contains ("Update completed"));
    EXPECT_TRUE (run.output.contains ("Simulated pedal: accepted: 1 blocks"));
}

TEST_F (UploadCommand, TakesThePortByItsIdentifierItsNameInAnyCaseOrAUniquePartOfIt)
{
    const auto image = imageFile (1);

    // In turn: the identifier, the name in another case, a part of the name, and the option joined
    // to its value by an equals sign.
    for (const auto& port : { "firmflow-simulated-pedal", "SIMULATED PEDAL", "simul", "--port=Simulated pedal" })
    {
        SCOPED_TRACE (port);
        const juce::String option (port);
        // The joined form has to stay a single argument, while the other ports follow --port as an
        // argument of their own.
        auto arguments = option.startsWith ("--") ? juce::StringArray { "upload", option } : juce::StringArray { "upload", "--port", option };
        arguments.addArray ({ "--simulate", "--firmware=" + image.getFullPathName() });

        const auto run = runCommand (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output << run.errors;
        EXPECT_TRUE (run.output.contains ("to \"Simulated pedal\"")) << run.output;
        EXPECT_TRUE (run.output.contains ("Simulated pedal: accepted: 1 blocks")) << run.output;
    }
}

TEST_F (UploadCommand, ExportVerifyAndUploadTakePathsInAFolderNamedInAnyAlphabet)
{
    // "Jörg" and "ペダル" (pedal): a Latin-1 letter and letters of no Western ANSI code page.
    const auto named = folder.getChildFile (juce::String (juce::CharPointer_UTF8 ("J\xc3\xb6rg \xe3\x83\x9a\xe3\x83\x80\xe3\x83\xab")));
    ASSERT_TRUE (named.createDirectory());
    const auto exported = named.getChildFile ("vibrato.syx");

    const auto exportRun = runCommand ({ "export", exported.getFullPathName() });
    ASSERT_EQ (exportRun.exitCode, 0) << exportRun.errors;
    // The built-in image has 397 blocks: 9 + 397 x 599 + 9 = 237821 bytes.
    EXPECT_EQ (exported.getSize(), 237821);

    const auto verifyRun = runCommand ({ "verify", exported.getFullPathName() });
    EXPECT_EQ (verifyRun.exitCode, 0) << verifyRun.output << verifyRun.errors;
    EXPECT_TRUE (verifyRun.output.startsWith (exported.getFullPathName() + ": fit to send\n")) << verifyRun.output;

    // The escaped letter stands in a literal of its own because a hex escape takes in every hex
    // digit after it: followed directly by "cke", \xb6 would swallow the c.
    const auto image = named.getChildFile ("drei Bl" + juce::String (juce::CharPointer_UTF8 ("\xc3\xb6")) + "cke.syx");
    ASSERT_TRUE (imageFile (3).copyFileTo (image));
    const auto uploadRun = runCommand ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", image.getFullPathName() });
    EXPECT_EQ (uploadRun.exitCode, 0) << uploadRun.output << uploadRun.errors;
    EXPECT_TRUE (uploadRun.output.contains ("Sending the image in " + image.getFullPathName())) << uploadRun.output;
    EXPECT_TRUE (uploadRun.output.contains ("accepted: 3 blocks")) << uploadRun.output;
}

namespace
{
/** An output that, once the text has been written to it, does what a user's Ctrl-C does at that moment. */
class InterruptOnText final : public std::stringbuf
{
public:
    explicit InterruptOnText (std::string textToWaitFor)
        : text (std::move (textToWaitFor)) {}

    // Keeps the signal to one, since the awaited text stays in the buffer and would be found again
    // at each later flush. The tests also assert it, so that a reworded progress line fails them
    // instead of letting the upload run on uninterrupted.
    bool raised = false;

protected:
    // Flushing the stream that owns this buffer ends up here. std::raise runs the handler on this
    // same thread before it returns, so the signal has been noted by the time the upload carries
    // on after its flush.
    int sync() override
    {
        // The upload flushes each line; the signal is noted by its own handler and looked at between messages.
        if (! raised && str().find (text) != std::string::npos)
        {
            raised = true;
            std::raise (SIGINT);
        }

        return std::stringbuf::sync();
    }

private:
    const std::string text;
};
} // namespace

TEST_F (UploadCommand, CtrlCAfterTheClosingMessageHasGoneOutIsACompletedUpdate)
{
    // The 100 % line is written as soon as the closing message has been handed over: the
    // upload is then only waiting out the pacing after it.
    InterruptOnText output ("5/5 messages");
    std::ostream out (&output);
    std::ostringstream err;
    const auto status = CommandLine::run ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile (3).getFullPathName() },
                                          { out, err, false });

    ASSERT_TRUE (output.raised) << output.str();
    EXPECT_EQ (status, 0) << err.str();
    EXPECT_EQ (err.str(), "") << "no word of an interruption: every message went out";

    const auto lines = nonEmptyLines (juce::String (output.str()));
    ASSERT_GE (lines.size(), 3) << output.str();
    // Counted from the end, so the lines printed before the upload don't matter here.
    EXPECT_EQ (lines[lines.size() - 3], "100 %  5/5 messages  0:00 left");
    EXPECT_EQ (lines[lines.size() - 2], "Update completed");
    EXPECT_TRUE (lines[lines.size() - 1].startsWith ("Simulated pedal: accepted: 3 blocks")) << lines[lines.size() - 1];
}

// The 4/5 line appears once the opening message and all three blocks are out. The pedal therefore
// holds every block, yet without the closing message it still reports the update as incomplete.
TEST_F (UploadCommand, CtrlCBeforeTheClosingMessageLeavesTheUpdateIncomplete)
{
    InterruptOnText output ("4/5 messages");
    std::ostream out (&output);
    std::ostringstream err;
    const auto status = CommandLine::run ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile (3).getFullPathName() },
                                          { out, err, false });

    ASSERT_TRUE (output.raised) << output.str();
    // 128 plus the signal's number, as shells report it: SIGINT is 2.
    EXPECT_EQ (status, 130);
    EXPECT_TRUE (juce::String (err.str()).contains ("interrupted after 4 of 5 messages. The update is incomplete: the pedal must be updated again")) << err.str();
    EXPECT_FALSE (juce::String (output.str()).contains ("Update completed")) << output.str();
    EXPECT_TRUE (juce::String (output.str()).contains ("Simulated pedal: incomplete: 3 blocks")) << output.str();
}

#if ! JUCE_WINDOWS // see support/ProgramRun.h

TEST_F (UploadCommand, OnATerminalShowsABarWithPercentMessagesAndTimeLeft)
{
    // script(1) gives the program a terminal, as an interactive shell would.
    const auto command = juce::String (FIRMFLOW_BINARY).quoted ('\'') + " upload --simulate --port 'Simulated pedal' --firmware "
                         + imageFile (3).getFullPathName().quoted ('\'');
    // With -e, script returns the command's own exit status, which is checked below; -q drops its
    // start and end messages, and /dev/null takes the recording. The command is one string for a
    // shell, hence the quotes around the port and the path, which both contain spaces.
    RunningProgram program ("/usr/bin/script", { "-qec", command, "/dev/null" }, {});
    ASSERT_TRUE (program.waitForExit (30000));
    EXPECT_EQ (program.exitCode(), 0) << program.output() << program.errors();

    const auto output = program.output();
    // The bar has 30 cells, and 33 % of them is 9.9, rounded down to 9. The carriage return in
    // front redraws the bar in place.
    EXPECT_TRUE (output.contains ("\r[#########---------------------]  33 %  2/5 messages  0:01 left")) << output;
    // The terminal turns the program's newline into \r\n, so the end of the bar's line is matched
    // in that form.
    EXPECT_TRUE (output.contains ("\r[##############################] 100 %  5/5 messages  0:00 left\r\nUpdate completed")) << output;
    EXPECT_FALSE (output.contains ("\n 33 %")) << "no line-per-10 % output on a terminal";
}

TEST_F (UploadCommand, CtrlCStopsAfterTheCurrentMessageAndSaysThePedalMustBeUpdatedAgain)
{
    // 20 blocks: about 4.2 s of pacing, interrupted after the first few.
    RunningProgram program ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile (20).getFullPathName() });
    // The signal must not arrive before the upload has begun, so the title is awaited first. The
    // sleep then lets a few messages go out at 209 ms a block.
    ASSERT_TRUE (program.waitForOutput ("Uploading firmware", 10000)) << program.output() << program.errors();
    juce::Thread::sleep (700);

    const auto interruptedAt = juce::Time::getMillisecondCounter();
    program.interrupt();
    ASSERT_TRUE (program.waitForExit (5000));
    const auto tookMs = juce::Time::getMillisecondCounter() - interruptedAt;

    EXPECT_EQ (program.exitCode(), 130);
    // Some 3.5 s of pacing would be left at this point, so a limit of 2 s tells a prompt stop from
    // a full run and still leaves room for a slow machine.
    EXPECT_LT (tookMs, 2000u) << "stops within one pacing wait (209 ms), not at the end of the image";

    const auto errors = program.errors();
    EXPECT_TRUE (errors.contains ("the pedal must be updated again")) << errors;
    EXPECT_FALSE (program.output().contains ("Update completed"));

    // What the program says it sent is what the pedal received: the opening message and whole blocks, then nothing.
    const auto sent = errors.fromFirstOccurrenceOf ("interrupted after ", false, false).getIntValue();
    EXPECT_TRUE (errors.contains ("interrupted after " + juce::String (sent) + " of 22 messages")) << errors;
    EXPECT_GT (sent, 1);
    EXPECT_LT (sent, 22);
    // The opening message carries no block, so the pedal has one block fewer than the messages
    // sent.
    EXPECT_TRUE (program.output().contains ("Simulated pedal: incomplete: " + juce::String (sent - 1) + " blocks")) << program.output();
}

TEST_F (UploadCommand, APedalPulledOutMidUpdateFailsWithThePlaceItStoppedAndNeverSaysCompleted)
{
    // 20 blocks; the simulated pedal goes away right after it has taken its third message.
    ProgramOptions options;
    options.environment.add ("FIRMFLOW_SIMULATED_PEDAL_UNPLUG_AFTER=3");
    const auto run = runProgram ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile (20).getFullPathName() }, options);

    EXPECT_EQ (run.exitCode, 1) << run.output << run.errors;
    EXPECT_FALSE (run.output.contains ("Update completed")) << run.output;
    // The third message is the second block: the program names message 3 of 22, while the pedal
    // counts 2 blocks.
    EXPECT_TRUE (run.errors.contains ("firmflow upload: update failed: the pedal was disconnected after message 3 of 22. "
                                      "The update is incomplete: reconnect the pedal in update mode and update it again before it is used."))
        << run.errors;
    EXPECT_TRUE (run.output.contains ("Simulated pedal: incomplete: 2 blocks")) << run.output;
}

TEST_F (UploadCommand, APortListedBeforeItOpensIsTriedFor5SecondsBeforeItCouldNotBeOpened)
{
    // A pedal just restarted in its update mode, listed at once but opened only later.
    struct Case
    {
        int opensAfterMs;
        int status;
    };

    // One second falls within the time the program keeps trying; an hour lies far beyond it, so
    // that run has to give up.
    const Case cases[] = {
        { 1000, 0 },
        { 3600 * 1000, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opensAfterMs);
        ProgramOptions options;
        options.environment.add ("FIRMFLOW_SIMULATED_PEDAL_OPENS_AFTER_MS=" + juce::String (c.opensAfterMs));
        const auto start = juce::Time::getMillisecondCounter();
        const auto run = runProgram ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile (1).getFullPathName() }, options);
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);

        EXPECT_EQ (run.exitCode, c.status) << run.output << run.errors;

        if (c.status == 0)
        {
            EXPECT_TRUE (run.output.contains ("Update completed")) << run.output;
            EXPECT_GE (elapsed, c.opensAfterMs);
        }
        else
        {
            EXPECT_TRUE (run.errors.contains ("firmflow upload: the output port \"Simulated pedal\" could not be opened; nothing was sent")) << run.errors;
            // The limit is read from the transport's own default, so this check follows it if it
            // changes.
            EXPECT_GE (elapsed, MidiInterfaceClass::OpenRetry().forMs);
            // The "Sending the image" line must not appear for a port that never opened.
            EXPECT_FALSE (run.output.contains ("Sending")) << run.output;
        }
    }
}

TEST_F (UploadCommand, APortOtherProgramsShareIsUpdatedWithOneWarningLineNamingThem)
{
    ProgramOptions options;
    options.environment.add ("FIRMFLOW_SIMULATED_PEDAL_SHARED_WITH=Some DAW,Midi Through");
    const auto run = runProgram ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile (1).getFullPathName() }, options);

    EXPECT_EQ (run.exitCode, 0) << run.output << run.errors;
    // The whole error output is compared, so a second warning or any other word there fails the
    // test. The comma-separated names from the environment come back joined with a comma and a
    // space.
    EXPECT_EQ (run.errors, "firmflow upload: warning: Other programs are connected to \"Simulated pedal\": Some DAW, Midi Through. "
                           "MIDI they send during the update can corrupt it.\n");
    EXPECT_TRUE (run.output.contains ("Update completed")) << run.output;
    EXPECT_TRUE (run.output.contains ("Simulated pedal: accepted")) << run.output;
}

TEST_F (UploadCommand, SigtermAndSighupStopAfterTheCurrentMessageLikeCtrlC)
{
    struct Case
    {
        int signalNumber;
        int status;
        const char* words;
    };

    // The statuses are again 128 plus the signal's number: 15 for SIGTERM, 1 for SIGHUP.
    const Case cases[] = {
        { SIGTERM, 143, "stopped by SIGTERM after " },
        { SIGHUP, 129, "stopped by SIGHUP after " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.words);
        RunningProgram program ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile (20).getFullPathName() });
        ASSERT_TRUE (program.waitForOutput ("Uploading firmware", 10000)) << program.output() << program.errors();
        juce::Thread::sleep (500);

        program.signal (c.signalNumber);
        ASSERT_TRUE (program.waitForExit (5000));

        EXPECT_EQ (program.exitCode(), c.status) << program.errors();
        const auto errors = program.errors();
        EXPECT_TRUE (errors.contains (c.words)) << errors;
        EXPECT_TRUE (errors.contains ("the pedal must be updated again")) << errors;
        EXPECT_FALSE (program.output().contains ("Update completed"));
    }
}

#endif
