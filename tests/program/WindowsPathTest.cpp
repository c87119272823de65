// Windows only: the real programs, firmflow.com and firmflow.exe, started with paths whose
// folders are named outside ASCII, as a user's home folder often is.
#include <juce_core/juce_core.h>

#if JUCE_WINDOWS

    #include "firmware/PedalSysexFormat.h"

    #include <gtest/gtest.h>

    #include <windows.h>

namespace
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

juce::File program (const char* extension)
{
    return juce::File (FIRMFLOW_BINARY).withFileExtension (extension);
}

/** Runs firmflow.com to its end, with its output and error output. */
Run runConsoleProgram (const juce::StringArray& arguments)
{
    juce::StringArray command { program (".com").getFullPathName() };
    command.addArray (arguments);

    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "did not start" };

    Run run;
    run.output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (60000))
    {
        process.kill();
        return { -1, run.output + "\n(did not end)" };
    }

    run.exitCode = (int) process.getExitCode();
    return run;
}

/** The titles of the visible top-level windows. */
juce::StringArray windowTitles()
{
    juce::StringArray titles;

    EnumWindows ([] (HWND window, LPARAM found) -> BOOL
                 {
                     wchar_t title[512] = {};

                     if (IsWindowVisible (window) && GetWindowTextW (window, title, 512) > 0)
                         reinterpret_cast<juce::StringArray*> (found)->add (juce::String (title));

                     return TRUE; },
                 reinterpret_cast<LPARAM> (&titles));

    return titles;
}

class WindowsPaths : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    /** Three data blocks, about a second of pacing, in the folder under that name. */
    juce::File writeShortImage (const juce::String& name)
    {
        const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId);
        const auto file = folder.getChildFile (name);
        file.replaceWithData (image.data(), image.size());
        return file;
    }

    // "Jörg" and "ペダル" (pedal): letters of the Latin-1 code page and of none that a
    // Western system's ANSI code page has.
    const juce::String jorg = juce::CharPointer_UTF8 ("J\xc3\xb6rg");
    const juce::String pedal = juce::CharPointer_UTF8 ("\xe3\x83\x9a\xe3\x83\x80\xe3\x83\xab");
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("firmflow " + jorg + " " + pedal + " " + juce::Uuid().toString().substring (0, 8));
};
} // namespace

TEST_F (WindowsPaths, TheConsoleProgramExportsVerifiesAndUploadsAnImageInAFolderNamedInAnyAlphabet)
{
    const auto exported = folder.getChildFile ("vibrato " + pedal + ".syx");

    const auto exportRun = runConsoleProgram ({ "export", exported.getFullPathName() });
    ASSERT_EQ (exportRun.exitCode, 0) << exportRun.output;
    EXPECT_EQ (exported.getSize(), 237821);

    const auto verifyRun = runConsoleProgram ({ "verify", exported.getFullPathName() });
    EXPECT_EQ (verifyRun.exitCode, 0) << verifyRun.output;
    EXPECT_TRUE (verifyRun.output.contains ("fit to send")) << verifyRun.output;
    EXPECT_TRUE (verifyRun.output.contains ("397 data blocks")) << verifyRun.output;

    const auto image = writeShortImage ("drei Bl" + juce::String (juce::CharPointer_UTF8 ("\xc3\xb6")) + "cke " + jorg + ".syx");
    const auto uploadRun = runConsoleProgram ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", image.getFullPathName() });
    EXPECT_EQ (uploadRun.exitCode, 0) << uploadRun.output;
    EXPECT_TRUE (uploadRun.output.contains ("Update completed")) << uploadRun.output;
    EXPECT_TRUE (uploadRun.output.contains ("accepted: 3 blocks")) << uploadRun.output;
}

TEST_F (WindowsPaths, TheWindowOpensAnImageInAFolderNamedInAnyAlphabet)
{
    const auto image = writeShortImage ("bench " + pedal + ".syx");

    juce::ChildProcess window;
    ASSERT_TRUE (window.start (juce::StringArray { program (".exe").getFullPathName(), "--simulate", "--firmware", image.getFullPathName() }, 0));

    // A file image titles the window with its name; a path that lost a letter would be
    // "not found" in a box, and the window would name the built-in image.
    const auto expectedTitle = "bench " + pedal + " version ";
    juce::StringArray titles;

    for (int waited = 0; waited < 30000 && ! titles.contains (expectedTitle); waited += 100)
    {
        juce::Thread::sleep (100);
        titles = windowTitles();
    }

    window.kill();
    window.waitForProcessToFinish (5000);

    EXPECT_TRUE (titles.contains (expectedTitle)) << titles.joinIntoString (" | ");

    for (const auto& title : titles)
        EXPECT_FALSE (title.startsWith ("File ")) << title;
}

#endif
