/*
 * Checks the command line at three depths: the parser's own functions, whole commands run in this
 * process by runCommand, and the built program started by runProgram. Several tests are tables of
 * arguments with the text to expect. The exit status carries the meaning: 0 for done, 1 for a
 * failure, 2 for wrong usage or a port that is not there, and -1 from runCommand where the
 * arguments ask for the window and no command runs. The tests on the built program depend on the
 * machine's display and MIDI system and are not compiled on Windows.
 */
#include "firmware/PedalSysexFormat.h"
#include "support/CommandRun.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

// The parser and the commands run in this process, with string streams; what only the real
// program shows (no display, libasound's own lines) is tested on it.

namespace
{
// Trailing blanks and empty lines are removed, so the size counts printed lines: one message with
// its newline counts as 1, and no output as 0.
juce::StringArray linesOf (const juce::String& text)
{
    auto lines = juce::StringArray::fromLines (text.trimEnd());
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST (CommandLine, HelpShowsEveryFormAndVersionTheProgramsName)
{
    const auto help = runCommand ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_EQ (help.errors, "");

    const char* const forms[] = {
        "firmflow [--simulate] [--firmware FILE.syx]",
        "firmflow ports [--simulate]",
        "firmflow upload (--port ID|NAME [--port ...] | --all) [--firmware FILE.syx] [--simulate] [--log FILE.csv] [--json]",
        "firmflow verify FILE.syx [--sha256 HEX]",
        "firmflow export FILE.syx|-",
        "firmflow --help | --version",
        "--option=value",
    };

    for (auto form : forms)
        EXPECT_TRUE (help.output.contains (form)) << form;

    const auto version = runCommand ({ "--version" });
    EXPECT_EQ (version.exitCode, 0);
    EXPECT_EQ (version.output, "Firmflow by Norbane 1.0\n");
    EXPECT_EQ (version.errors, "");
}

TEST (CommandLine, HelpShowsEachFormOfTheParsersTableWithItsOptions)
{
    const auto help = CommandLine::helpText();

    // The forms come from the parser's table, so a form added there without its line in the help
    // fails here with no change to this test.
    for (const auto& form : CommandLine::forms())
    {
        SCOPED_TRACE (form.name);
        const auto usageStart = "  firmflow" + (juce::String (form.name).isEmpty() ? juce::String() : " " + juce::String (form.name));
        // Takes the rest of the form's usage line. The newline in front ties the match to the
        // start of a line; behind comes a space where a file or options follow, and a newline
        // where the form has neither. The window's start, "  firmflow ", also begins the lines of
        // the other forms, so its line must be the first of them in the help for the right options
        // to be found.
        const auto usage = help.fromFirstOccurrenceOf ("\n" + usageStart + (form.file != nullptr || ! form.options.empty() ? " " : "\n"), false, false)
                               .upToFirstOccurrenceOf ("\n", false, false);
        EXPECT_TRUE (help.contains (usageStart)) << help;

        for (const auto& option : form.options)
            EXPECT_TRUE (usage.contains (option.name)) << usage;

        EXPECT_TRUE (help.contains (juce::StringArray::fromLines (form.description)[0])) << form.description;
    }
}

TEST (CommandLine, TheWindowsOptionsAreReadByTheSameParser)
{
    const struct Case
    {
        juce::StringArray arguments;
        bool simulate;
        const char* firmware;
    } cases[] = {
        { {}, false, "" },
        { { "--simulate" }, true, "" },
        { { "--firmware", "a b.syx", "--simulate" }, true, "a b.syx" },
        { { "--firmware=a.syx" }, false, "a.syx" },
        { { "--", "--firmware" }, false, "" }, // after --, files only, and the window takes none
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto parsed = CommandLine::parse (c.arguments);

        // After -- the word --firmware counts as a file's name, which the window form refuses.
        // That leaves no window options to compare, so the case ends here.
        if (c.arguments.contains ("--"))
        {
            EXPECT_FALSE (parsed.isWindow());
            EXPECT_TRUE (parsed.error.contains ("unexpected argument \"--firmware\" for the window")) << parsed.error;
            continue;
        }

        ASSERT_TRUE (parsed.isWindow()) << parsed.error;
        EXPECT_EQ (parsed.windowOptions().simulate, c.simulate);
        EXPECT_EQ (parsed.windowOptions().firmwarePath, juce::String (c.firmware));
        EXPECT_EQ (runCommand (c.arguments).exitCode, -1) << "the window: no command runs";
    }

    // As the toolkit hands the window its command line: joined, a path with a space quoted.
    const auto joined = CommandLine::parseJoined ("--simulate --firmware \"/tmp/my images/a.syx\"");
    ASSERT_TRUE (joined.isWindow()) << joined.error;
    EXPECT_TRUE (joined.windowOptions().simulate);
    EXPECT_EQ (joined.windowOptions().firmwarePath, "/tmp/my images/a.syx");
}

TEST (CommandLine, WithoutADisplayTheWindowFormCanRunTheUpdateHeadlessInstead)
{
    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (1), PedalSysexFormat::placeholderManufacturerId);
    const juce::TemporaryFile file (".syx");
    ASSERT_TRUE (file.getFile().replaceWithData (image.data(), image.size()));

    std::ostringstream out, err;
    // The window's options come first, simulate and the image's path; the text after them is the
    // name put before the notice. The caller gives no port, so the fallback has to choose the
    // simulated pedal itself.
    const auto status = CommandLine::runHeadlessInstead ({ true, file.getFile().getFullPathName() }, "scripts/run", { out, err, false });
    const auto lines = juce::StringArray::fromLines (juce::String (out.str()));

    EXPECT_EQ (status, 0) << err.str();
    // The notice comes first, then the command that does the same, then that command's own output,
    // so the line at index 2 is already the upload's.
    EXPECT_EQ (lines[0], "scripts/run: no display here, so no window; running the update headless instead:");
    EXPECT_EQ (lines[1], "  firmflow upload --simulate --port \"Simulated pedal\" --firmware " + file.getFile().getFullPathName());
    EXPECT_TRUE (lines[2].startsWith ("Sending the image in " + file.getFile().getFullPathName())) << lines[2];
    EXPECT_TRUE (juce::String (out.str()).contains ("Simulated pedal: accepted: 1 blocks")) << out.str();
}

TEST (CommandLine, AUsageErrorExitsWithTwoAndAOneLineHint)
{
    struct Case
    {
        juce::StringArray arguments;
        const char* hint;
    };

    // The cases cover an unknown word, an option given twice, one without its value and one that
    // belongs to another form. "--port" followed by "--simulate" shows that the name of an option
    // is not taken as a value. Of the SHA-256 values, "abc" has hex digits but the wrong length,
    // while "g" repeated 64 times has the right length but no hex digit.
    const Case cases[] = {
        { { "flash" }, "unknown command \"flash\"" },
        { { "--bogus" }, "unknown option --bogus for the window" },
        { { "--simulate", "--simulate" }, "--simulate is given twice" },
        { { "--firmware" }, "--firmware needs a value" },
        { { "ports", "extra" }, "unexpected argument \"extra\" for firmflow ports" },
        { { "ports", "--port", "1" }, "unknown option --port for firmflow ports" },
        { { "upload" }, "firmflow upload needs --port ID|NAME" },
        { { "upload", "--simulate", "--port" }, "--port needs a value" },
        { { "upload", "--port", "--simulate" }, "--port needs a value" },
        { { "upload", "--port", "1", "--all" }, "--port and --all do not go together" },
        { { "upload", "--port", "1", "image.syx" }, "unexpected argument \"image.syx\" for firmflow upload" },
        { { "verify" }, "firmflow verify takes one file" },
        { { "verify", "a.syx", "b.syx" }, "firmflow verify takes one file, not 2" },
        { { "export" }, "firmflow export takes one file" },
        { { "export", "--simulate", "out.syx" }, "unknown option --simulate for firmflow export" },
        { { "ports", "--simulate=yes" }, "--simulate takes no value" },
        { { "upload", "--port=" }, "--port needs a value" },
        { { "upload", "--all", "--log=a.csv", "--log", "b.csv" }, "--log is given twice" },
        { { "upload", "--all", "--all" }, "--all is given twice" },
        { { "upload", "--prot=1" }, "unknown option --prot for firmflow upload" },
        { { "verify", "a.syx", "--sha256" }, "--sha256 needs a value" },
        { { "verify", "a.syx", "--sha256", "abc" }, "--sha256 needs the image's SHA-256, 64 hex digits" },
        { { "verify", "a.syx", "--sha256=" + juce::String::repeatedString ("g", 64) }, "--sha256 needs the image's SHA-256, 64 hex digits" },
        { { "export", "--sha256=00", "out.syx" }, "unknown option --sha256 for firmflow export" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runCommand (c.arguments);

        EXPECT_EQ (run.exitCode, 2);
        EXPECT_EQ (run.output, "");
        // The one line holds both the fault and the pointer to --help; more lines would mean that
        // other text was printed along with it.
        ASSERT_EQ (linesOf (run.errors).size(), 1) << run.errors;
        EXPECT_TRUE (run.errors.startsWith ("firmflow: ")) << run.errors;
        EXPECT_TRUE (run.errors.contains (c.hint)) << run.errors;
        EXPECT_TRUE (run.errors.contains ("firmflow --help")) << run.errors;
    }
}

TEST (CommandLine, PortsListsTheSelectorsIdsNamesAndIdentifiersWithoutADisplay)
{
    const auto simulated = runCommand ({ "ports", "--simulate" });
    ASSERT_EQ (simulated.exitCode, 0) << simulated.errors;

    const auto lines = linesOf (simulated.output);
    ASSERT_FALSE (lines.isEmpty());

    // The pedal comes after the machine's own ports, with the next item id.
    EXPECT_EQ (lines[lines.size() - 1], juce::String (lines.size()) + "\tSimulated pedal\tfirmflow-simulated-pedal\t-");

    for (int i = 0; i < lines.size(); ++i)
    {
        EXPECT_TRUE (lines[i].startsWith (juce::String (i + 1) + "\t")) << lines[i];
#if JUCE_WINDOWS
        // winmm's identifier may be the name itself, which is then left out.
        EXPECT_GE (juce::StringArray::fromTokens (lines[i], "\t", {}).size(), 2) << lines[i];
#else
        EXPECT_EQ (juce::StringArray::fromTokens (lines[i], "\t", {}).size(), 4) << lines[i];
#endif
    }

    // The exit status is not checked, because a machine without a MIDI system fails here. It then
    // prints no lines, against the single line of the simulated list, so the difference of one
    // still holds.
    const auto real = runCommand ({ "ports" });
    EXPECT_EQ (linesOf (real.output).size(), lines.size() - 1);
    EXPECT_FALSE (real.output.contains ("Simulated pedal"));
}

#if ! JUCE_WINDOWS // see support/ProgramRun.h

TEST (CommandLine, TheWindowFormSaysSoWhenThereIsNoDisplay)
{
    for (const auto& arguments : { juce::StringArray {}, juce::StringArray { "--simulate", "--firmware", "image.syx" } })
    {
        const auto run = runProgram (arguments);

        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.errors.contains ("no display")) << run.errors;
    }
}

TEST (CommandLine, WithoutADisplayTheWindowFormRunsTheUpdateHeadlessWhenScriptsRunAsks)
{
    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (1), PedalSysexFormat::placeholderManufacturerId);
    const juce::TemporaryFile file (".syx");
    ASSERT_TRUE (file.getFile().replaceWithData (image.data(), image.size()));
    const auto path = file.getFile().getFullPathName();

    ProgramOptions options;
    // This variable turns the failure that the window form otherwise ends with into a headless
    // run, and its value becomes the name in front of the notice.
    options.environment.add (juce::String (CommandLine::headlessFallbackVariable) + "=scripts/run");
    const auto run = runProgram ({ "--firmware", path, "--simulate" }, options);

    EXPECT_EQ (run.exitCode, 0) << run.output << run.errors;
    EXPECT_TRUE (run.output.startsWith ("scripts/run: no display here, so no window; running the update headless instead:\n"
                                        "  firmflow upload --simulate --port \"Simulated pedal\" --firmware " + path + "\n"))
        << run.output;
    EXPECT_TRUE (run.output.contains ("Simulated pedal: accepted: 1 blocks")) << run.output;
}

TEST (CommandLine, WithoutAMidiSystemEachCommandSaysSoOnceInItsOwnWords)
{
    // With a sequencer present the commands would not report a missing MIDI system, so none of the
    // texts below would appear.
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has an ALSA sequencer";

    const juce::String missing ("no MIDI system found (ALSA sequencer missing)");

    // Nothing to list: a failure, said in one line, and nothing of libasound's own.
    const auto ports = runProgram ({ "ports" });
    EXPECT_EQ (ports.exitCode, 1);
    EXPECT_EQ (ports.output, "");
    EXPECT_EQ (ports.errors, "firmflow ports: " + missing + "\n");

    // The simulated pedal is still there to list: done, with the same one line.
    const auto simulated = runProgram ({ "ports", "--simulate" });
    // The simulated pedal needs no sequencer, so this listing succeeds and the missing system is
    // just a remark; in the plain listing above the same lack is the failure.
    EXPECT_EQ (simulated.exitCode, 0);
    EXPECT_EQ (simulated.output, "1\tSimulated pedal\tfirmflow-simulated-pedal\t-\n");
    EXPECT_EQ (simulated.errors, "firmflow ports: " + missing + "; only the simulated pedal is listed\n");

    // A port that cannot be there: the reason first, then the list.
    const auto upload = runProgram ({ "upload", "--port", "USB MIDI Interface" });
    EXPECT_EQ (upload.exitCode, 2);
    EXPECT_TRUE (upload.errors.startsWith ("firmflow upload: " + missing + "\n")) << upload.errors;
    // The first and the last place of the text are the same, so it is printed once; the check
    // before this one makes sure that it is there at all.
    EXPECT_EQ (upload.errors.indexOf (missing), upload.errors.lastIndexOf (missing)) << upload.errors;
    EXPECT_FALSE ((ports.errors + simulated.errors + upload.errors).contains ("ALSA lib"));
}

#endif
