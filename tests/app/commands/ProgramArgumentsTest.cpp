/*
 * Builds ProgramArguments from a list whose first entry is the program's name and reads it back in
 * two forms: the list without that name, and a UTF-8 array that keeps it. On Windows a raw wide
 * command line is first split into such a list. Paths with spaces, an umlaut and Japanese letters
 * show whether a letter is lost on the way.
 */
#include "app/commands/ProgramArguments.h"

#include <gtest/gtest.h>

// The arguments reach the command line and the toolkit whole, whatever alphabet a path
// is written in.

TEST (ProgramArguments, EveryArgumentReachesTheCommandsAndTheToolkitWhole)
{
    // CharPointer_UTF8 is needed because a juce::String made from a plain char literal expects
    // ASCII. A \x escape takes in every hex digit that follows, so the character after one must
    // not be 0-9 or a-f.
    const juce::String jorg = juce::CharPointer_UTF8 ("C:\\Users\\J\xc3\xb6rg\\Downloads\\vibrato.syx");
    const juce::String pedal = juce::CharPointer_UTF8 ("/home/\xe3\x83\x9a\xe3\x83\x80\xe3\x83\xab/bench image.syx");
    ProgramArguments arguments (juce::StringArray { "firmflow", "--firmware", jorg, pedal });

    EXPECT_EQ (arguments.withoutProgramName(), (juce::StringArray { "--firmware", jorg, pedal }));

    // What the toolkit's main is given: argc, then argv as UTF-8 with a null after the last.
    ASSERT_EQ (arguments.utf8Count(), 4);
    // The program's name stays at index 0 here, so each path sits one place later than in
    // withoutProgramName().
    const auto** values = arguments.utf8Values();
    EXPECT_EQ (juce::String::fromUTF8 (values[0]), "firmflow");
    EXPECT_EQ (juce::String::fromUTF8 (values[2]), jorg);
    EXPECT_EQ (juce::String::fromUTF8 (values[3]), pedal);
    EXPECT_EQ (values[4], nullptr);
}

TEST (ProgramArguments, NoArgumentsIsTheWindow)
{
    ProgramArguments arguments (juce::StringArray { "firmflow" });

    // The name alone gives an empty list for the commands, while the count for the toolkit is
    // still 1.
    EXPECT_TRUE (arguments.withoutProgramName().isEmpty());
    EXPECT_EQ (arguments.utf8Count(), 1);
}

#if JUCE_WINDOWS
TEST (ProgramArguments, AWindowsCommandLineIsSplitAsTheSystemDoesWithEveryLetterKept)
{
    struct Case
    {
        const wchar_t* commandLine;
        juce::StringArray arguments; // after the program's name
    };

    const juce::String jorg = juce::CharPointer_UTF8 ("C:\\Users\\J\xc3\xb6rg\\Downloads\\vibrato.syx");
    const juce::String pedal = juce::CharPointer_UTF8 ("D:\\\xe3\x83\x9a\xe3\x83\x80\xe3\x83\xab\\bench image.syx");

    const Case cases[] = {
        { L"firmflow.exe", {} },
        { L"firmflow.com verify C:\\Users\\J\u00f6rg\\Downloads\\vibrato.syx", { "verify", jorg } },
        { L"\"C:\\Program Files\\Firmflow\\firmflow.exe\" --firmware \"D:\\\u30da\u30c0\u30eb\\bench image.syx\"", { "--firmware", pedal } },
        { L"firmflow.com upload --port \"USB MIDI Interface\" --simulate", { "upload", "--port", "USB MIDI Interface", "--simulate" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.commandLine));
        const auto split = ProgramArguments::splitWindowsCommandLine (c.commandLine);
        // The split keeps the program's name in front, as the constructor expects, so even a bare
        // "firmflow.exe" must give one entry.
        ASSERT_FALSE (split.isEmpty());

        ProgramArguments arguments (split);
        EXPECT_EQ (arguments.withoutProgramName(), c.arguments);
    }
}
#endif
